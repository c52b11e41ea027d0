#pragma once
// Fields that name other resources by path: an object template (a prefab field) and a configuration asset.
//
//   TemplateRef blockTemplate;            // "blockTemplate": "Blocks/Block"; loaded on first Get()
//   AssetRef<AppConfig> config;           // "config": "Configs/AppConfig"; loaded with the component
//
// Reading checks that the file exists (a template) or loads it (an asset), so a wrong path is reported
// with the field that holds it. An empty string or null is an empty reference.
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/FieldCodec.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"

namespace sky {

class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::string resourcePath) : path_(std::move(resourcePath)) {}
  explicit TemplateRef(std::shared_ptr<const Template> loaded)
      : path_(loaded ? loaded->path() : std::string()), template_(std::move(loaded)), tried_(true) {}

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] bool IsEmpty() const { return path_.empty() && !template_; }
  explicit operator bool() const { return !IsEmpty(); }
  // The template, loaded (and cached by Resources) on first use; null when empty or when it fails to load.
  [[nodiscard]] const Template* Get() const { return Shared().get(); }
  [[nodiscard]] std::shared_ptr<const Template> Shared() const {
    if (!tried_ && !path_.empty()) {
      tried_ = true;
      template_ = Resources::Load(path_);
    }
    return template_;
  }
  // Two references are the same template when they name the same path.
  bool operator==(const TemplateRef& other) const { return path_ == other.path_; }

 private:
  std::string path_;
  mutable std::shared_ptr<const Template> template_;
  mutable bool tried_ = false;
};

template <class T>
requires Describable<T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string resourcePath)
      : path_(std::move(resourcePath)), asset_(path_.empty() ? nullptr : Resources::LoadAsset<T>(path_)) {}
  explicit AssetRef(std::shared_ptr<T> asset) : asset_(std::move(asset)) {}

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] T* Get() const { return asset_.get(); }
  [[nodiscard]] T* operator->() const { return asset_.get(); }
  [[nodiscard]] T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  [[nodiscard]] const std::shared_ptr<T>& Shared() const { return asset_; }

 private:
  friend struct FieldCodec<AssetRef<T>>;
  std::string path_;
  std::shared_ptr<T> asset_;
};

bool ReadResourcePath(const Json& in, ReadContext& context, std::string& path);

template <>
struct FieldCodec<TemplateRef> {
  static bool Read(const Json& in, TemplateRef& out, ReadContext& context);
  static Json Write(const TemplateRef& value, WriteContext& context);
};

template <class T>
struct FieldCodec<AssetRef<T>> {
  static bool Read(const Json& in, AssetRef<T>& out, ReadContext& context) {
    std::string path;
    if (!ReadResourcePath(in, context, path)) return false;
    out = AssetRef<T>();
    if (path.empty()) return true;
    out.path_ = path;
    out.asset_ = Resources::LoadAsset<T>(path);
    if (!out.asset_) return context.Fail("asset \"" + path + "\" could not be loaded");
    return true;
  }
  static Json Write(const AssetRef<T>& value, WriteContext&) {
    return value.path().empty() ? Json(nullptr) : Json(value.path());
  }
};

}  // namespace sky
