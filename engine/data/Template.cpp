/*
 * Turns the JSON of one template or scene file into a tree of TemplateObject entries, or gives
 * null once a problem is reported. The document is moved into the new Template before it is
 * walked, and the entries keep pointers into that stored JSON. ParseObject handles one entry with
 * its settings, components and overrides and calls itself for children, while LoadNested fetches
 * other files through Resources. A ReadContext carries the place for messages, and the first
 * failure ends the whole parse by passing false up the calls.
 */
#include "engine/data/Template.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Resources.h"

namespace sky {

// Checks the structure of a file and loads what it nests. Field values are left to instance building,
// which knows the objects they point at.
class TemplateParser {
 public:
  // The parser is given the stored document, not the argument, because layers, component entries
  // and override fields are kept as pointers into it. Those pointers hold as long as the returned
  // Template lives. A failed parse drops the half-filled Template.
  static std::shared_ptr<const Template> Parse(Json document, std::string resourcePath) {
    // make_shared cannot reach the private constructor, which is open to this class as a friend.
    auto parsed = std::shared_ptr<Template>(new Template());
    parsed->path_ = std::move(resourcePath);
    parsed->file_ = parsed->path_ + ".json";
    parsed->document_ = std::move(document);
    TemplateParser parser(parsed->file_);
    if (!parser.ParseDocument(parsed->document_, *parsed)) return nullptr;
    parsed->nestingDepth_ = parser.nestingDepth_;
    return parsed;
  }

 private:
  explicit TemplateParser(const std::string& file) : file_(file) {}

  bool ParseDocument(const Json& document, Template& out) {
    if (!document.is_object()) {
      ReadContext context(file_);
      return FailExpected(context, "an object", document);
    }
    // The "objects" key alone decides the kind of file: with it the document is a scene, without
    // it the whole document is a single root entry. An object template that parses therefore has
    // exactly one root, and the builder relies on that when it takes roots().front().
    auto objects = document.find("objects");
    if (objects == document.end()) {
      out.roots_.emplace_back();
      return ParseObject(document, "", out.roots_.back(), 1);
    }
    out.isScene_ = true;
    ReadContext context(file_);
    for (auto it = document.begin(); it != document.end(); ++it)
      if (it.key() != "objects") return context.Fail("unknown key \"" + it.key() + "\"");
    ReadContext::FieldScope scope(context, "objects");
    if (!objects->is_array()) return FailExpected(context, "an array of objects", *objects);
    // Sized up front so that each root is filled in place through a reference. An empty array
    // gives a scene with no roots.
    out.roots_.resize(objects->size());
    for (size_t i = 0; i < objects->size(); ++i) {
      ReadContext::FieldScope element(context, i);
      if (!(*objects)[i].is_object()) return FailExpected(context, "an object", (*objects)[i]);
      if (!ParseObject((*objects)[i], "", out.roots_[i], 1)) return false;
    }
    return true;
  }

  // Settles the path first because messages need it, then loads a nested template, then walks the
  // remaining keys. Loading must come before the loop: "overrides" is accepted only when
  // out.nested is set, whatever order the keys arrive in.
  bool ParseObject(const Json& entry, const std::string& parentPath, TemplateObject& out, int depth) {
    auto nestedKey = entry.find("template");
    // A "name" that is not a string is passed over here and left for ParseSetting to report.
    std::string name = "GameObject";
    if (auto it = entry.find("name"); it != entry.end() && it->is_string()) {
      name = it->get<std::string>();
    } else if (nestedKey != entry.end() && nestedKey->is_string()) {
      // A nested entry without its own name shows the nested root's name; known once it is loaded.
      name = LastSegment(nestedKey->get<std::string>());
    }
    out.pathInFile = parentPath.empty() ? name : parentPath + "/" + name;
    ReadContext context(file_ + ": " + out.pathInFile);
    // A file's root counts as 1, so a chain of 32 objects passes and the 33rd fails. Objects
    // inside a nested template are counted in their own file, starting again at 1.
    if (depth > MAX_TEMPLATE_OBJECT_DEPTH)
      return context.Fail("nested deeper than " + std::to_string(MAX_TEMPLATE_OBJECT_DEPTH) + " objects");

    if (nestedKey != entry.end()) {
      if (!nestedKey->is_string() || nestedKey->get_ref<const std::string&>().empty()) {
        ReadContext::FieldScope scope(context, "template");
        return FailExpected(context, "a template path", *nestedKey);
      }
      if (!LoadNested(nestedKey->get<std::string>(), context, out)) return false;
      // Until here the path used the last part of the template path, which is enough for messages
      // about a failed load. Under "Level", {"template": "Props/Dummy"} starts as "Level/Dummy"
      // and becomes "Level/Target" if the nested root is named "Target". The context is rebuilt
      // because it holds the old path.
      if (!entry.contains("name")) {
        out.pathInFile = parentPath.empty() ? out.nested->name() : parentPath + "/" + out.nested->name();
        context = ReadContext(file_ + ": " + out.pathInFile);
      }
    }

    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      if (key == "template") continue;
      if (key == "components") {
        if (!ParseComponents(value, context, out)) return false;
      } else if (key == "children") {
        ReadContext::FieldScope scope(context, key);
        if (!value.is_array()) return FailExpected(context, "an array of objects", value);
        out.children.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
          ReadContext::FieldScope element(context, i);
          if (!value[i].is_object()) return FailExpected(context, "an object", value[i]);
          if (!ParseObject(value[i], out.pathInFile, out.children[i], depth + 1)) return false;
        }
      } else if (key == "overrides") {
        if (!out.nested) return context.Fail("\"overrides\" needs a \"template\" to override");
        if (!ParseOverrides(value, context, out)) return false;
      } else if (!ParseSetting(key, value, context, out.settings)) {
        return false;
      }
    }
    return true;
  }

  // One of the object settings shared by entries and overrides; false after reporting a problem.
  static bool ParseSetting(const std::string& key, const Json& value, ReadContext& context,
                           TemplateObjectSettings& out) {
    ReadContext::FieldScope scope(context, key);
    if (key == "name") {
      std::string name;
      if (!FieldCodec<std::string>::Read(value, name, context)) return false;
      out.name = name;
    } else if (key == "active") {
      bool active = true;
      if (!FieldCodec<bool>::Read(value, active, context)) return false;
      out.active = active;
    } else if (key == "tag") {
      std::string tag;
      if (!FieldCodec<std::string>::Read(value, tag, context)) return false;
      out.tag = tag;
    } else if (key == "layer") {
      if (value.is_string()) {
        out.layer = &value;
      } else {
        // The number is read only to check it, since the builder reads it again from the stored
        // JSON. 0 and 31 pass, -1 and 32 are reported.
        int layer = 0;
        if (!value.is_number()) return FailExpected(context, "a layer number or name", value);
        if (!FieldCodec<int>::Read(value, layer, context)) return false;
        if (layer < 0 || layer > 31)
          return context.Fail("layer " + std::to_string(layer) + " is not in 0..31");
        out.layer = &value;
      }
    } else if (key == "position" || key == "scale") {
      Vector3 vector;
      if (!FieldCodec<Vector3>::Read(value, vector, context)) return false;
      (key == "position" ? out.position : out.scale) = vector;
    } else if (key == "rotation") {
      Quaternion rotation;
      if (!FieldCodec<Quaternion>::Read(value, rotation, context)) return false;
      out.rotation = rotation;
    } else {
      return FailUnknownKey(context, key);
    }
    return true;
  }

  static bool FailUnknownKey(ReadContext& outer, const std::string& key) {
    // Reported at the object, not inside the key's own field scope.
    ReadContext context(outer.location());
    return context.Fail("unknown key \"" + key + "\"");
  }

  // Checks only the type name and "enabled"; the other fields stay in the entry until ReadFields
  // in the builder. A type may be listed more than once, and each listing becomes a component of
  // its own.
  bool ParseComponents(const Json& value, ReadContext& context, TemplateObject& out) {
    ReadContext::FieldScope scope(context, "components");
    if (!value.is_array()) return FailExpected(context, "an array of components", value);
    for (size_t i = 0; i < value.size(); ++i) {
      ReadContext::FieldScope element(context, i);
      const Json& entry = value[i];
      if (!entry.is_object()) return FailExpected(context, "an object", entry);
      auto type = entry.find("type");
      if (type == entry.end() || !type->is_string()) return context.Fail("a component needs a \"type\" name");
      const ComponentType* registered = FindType(type->get<std::string>(), context);
      if (!registered) return false;
      if (!CheckEnabled(entry, out.pathInFile, registered->name)) return false;
      out.components.push_back(TemplateComponent{registered, &entry});
    }
    return true;
  }

  const ComponentType* FindType(const std::string& name, const ReadContext& context) {
    const ComponentType* type = ComponentRegistry::Find(name);
    if (type == nullptr) ReadContext(context.location()).Fail("unknown component type \"" + name + "\"");
    return type;
  }

  // The builder reads "enabled" with get<bool>(), so a value of another type has to be stopped
  // here. A missing key is fine and leaves the component's state alone.
  bool CheckEnabled(const Json& fields, const std::string& objectPath, const std::string& typeName) {
    auto enabled = fields.find("enabled");
    if (enabled == fields.end() || enabled->is_boolean()) return true;
    ReadContext context(file_ + ": " + objectPath + ": component \"" + typeName + "\"");
    ReadContext::FieldScope scope(context, "enabled");
    return FailExpected(context, "a boolean", *enabled);
  }

  // Components are keyed by type name here, not listed in an array as in ParseComponents. Whether
  // the target object has such a component is found out only when an instance is built.
  bool ParseComponentOverrides(const Json& value, ReadContext& context, const std::string& objectPath,
                               std::vector<TemplateComponentOverride>& out) {
    ReadContext::FieldScope scope(context, "components");
    if (!value.is_object()) return FailExpected(context, "an object of component types", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
      const ComponentType* type = FindType(it.key(), context);
      if (!type) return false;
      ReadContext::FieldScope typeScope(context, it.key());
      if (!it.value().is_object()) return FailExpected(context, "an object of fields", it.value());
      if (!CheckEnabled(it.value(), objectPath, type->name)) return false;
      out.push_back(TemplateComponentOverride{type, &it.value()});
    }
    return true;
  }

  // "components" applies to the nested root, and each key under "children" is a path below it.
  // Settings such as "active" are refused directly under "overrides", because for the nested root
  // they belong on the entry itself.
  bool ParseOverrides(const Json& value, ReadContext& context, TemplateObject& out) {
    ReadContext::FieldScope scope(context, "overrides");
    if (!value.is_object()) return FailExpected(context, "an object", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "components") {
        // A fresh context made from the location leaves the "overrides" scope out of messages
        // about component fields.
        ReadContext outer(context.location());
        if (!ParseComponentOverrides(it.value(), outer, out.pathInFile, out.rootOverrides)) return false;
      } else if (it.key() == "children") {
        ReadContext::FieldScope childrenScope(context, "children");
        if (!it.value().is_object()) return FailExpected(context, "an object of object paths", it.value());
        for (auto child = it.value().begin(); child != it.value().end(); ++child) {
          if (!ParseChildOverride(child.key(), child.value(), out)) return false;
        }
      } else {
        return FailUnknownKey(context, it.key());
      }
    }
    return true;
  }

  // For the entry "Level/Dummy2" and the key "Body/Arm", messages name "Level/Dummy2/Body/Arm".
  // The path is not looked up here; ApplyOverrides in the builder reports a missing object.
  bool ParseChildOverride(const std::string& path, const Json& value, TemplateObject& out) {
    TemplateOverride override;
    override.path = path;
    std::string objectPath = out.pathInFile + "/" + path;
    ReadContext context(file_ + ": " + objectPath);
    if (!value.is_object()) return FailExpected(context, "an object", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "components") {
        if (!ParseComponentOverrides(it.value(), context, objectPath, override.components)) return false;
      } else if (!ParseSetting(it.key(), it.value(), context, override.settings)) {
        return false;
      }
    }
    out.childOverrides.push_back(std::move(override));
    return true;
  }

  // Only LOADED gets past the switch; the other outcomes return with a message of their own, so
  // out.nested is not touched below unless loading worked.
  bool LoadNested(const std::string& path, ReadContext& context, TemplateObject& out) {
    Resources::LoadOutcome outcome = Resources::LoadOutcome::FAILED;
    std::string cycle;
    out.nested = Resources::LoadTemplate(path, outcome, cycle);
    switch (outcome) {
      case Resources::LoadOutcome::LOADED:
        break;
      case Resources::LoadOutcome::NOT_FOUND:
        return context.Fail("nested template \"" + path + "\" not found");
      case Resources::LoadOutcome::CYCLE:
        return context.Fail("nested template \"" + path + "\" nests itself (" + cycle + ")");
      case Resources::LoadOutcome::TOO_DEEP:
        return context.Fail("nested template \"" + path + "\" is nested deeper than " +
                            std::to_string(MAX_NESTED_TEMPLATE_DEPTH) + " templates");
      case Resources::LoadOutcome::OUTSIDE_ASSETS:
        return context.Fail("nested template \"" + path + "\" is not inside the assets folder");
      case Resources::LoadOutcome::FAILED:
        return context.Fail("nested template \"" + path + "\" could not be loaded");
    }
    // A nested entry stands for one object, while a scene may hold none or several.
    if (out.nested->isScene()) return context.Fail("nested template \"" + path + "\" is a scene");
    // Keeps the deepest chain: nesting one template of depth 0 and then one of depth 2 gives 1,
    // then 3.
    nestingDepth_ = std::max(nestingDepth_, out.nested->nestingDepth() + 1);
    return true;
  }

  static std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }

  // A reference, so the string must outlive the parser. Parse passes the file_ of the Template it
  // is filling.
  const std::string& file_;
  int nestingDepth_ = 0;
};

std::shared_ptr<const Template> Template::Parse(Json document, std::string resourcePath) {
  return TemplateParser::Parse(std::move(document), std::move(resourcePath));
}

// Follows unnamed roots down through the templates they nest until one has a name. The recursion
// ends because a template that nests itself fails to load. A scene without objects gives an empty
// string.
std::string Template::name() const {
  if (roots_.empty()) return {};
  const TemplateObject& root = roots_.front();
  if (root.settings.name) return *root.settings.name;
  if (root.nested) return root.nested->name();
  return "GameObject";
}

}  // namespace sky
