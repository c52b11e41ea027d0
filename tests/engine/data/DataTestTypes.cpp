/*
 * Lists, for each test type, the JSON keys and the members they fill; loading, saving and cloning
 * work from these tables. A key that is not listed is reported as an unknown field, and a member
 * that is not listed stays out of files.
 */
#include "tests/engine/data/DataTestTypes.h"

namespace sky::test {

SKY_COMPONENT(Spinner, "Spinner") {
  // awakeCount and speedAtAwake are left out on purpose of the table: they record what Awake did
  // on this very instance.
  fields.Add("speed", &Spinner::speed).Add("axis", &Spinner::axis).Add("mood", &Spinner::mood);
  fields.Add("steps", &Spinner::steps);
}

SKY_COMPONENT(Linker, "Linker") {
  fields.Add("target", &Linker::target).Add("spinner", &Linker::spinner);
  fields.Add("waypoints", &Linker::waypoints).Add("prefab", &Linker::prefab);
}

SKY_COMPONENT(FastSpinner, "FastSpinner") {
  // Takes over Spinner's keys, so a FastSpinner in a file can set speed as well as boost.
  fields.Inherit<Spinner>();
  fields.Add("boost", &FastSpinner::boost);
}

SKY_STRUCT(Skin) {
  fields.Add("id", &Skin::id).Add("color", &Skin::color).Add("price", &Skin::price);
}

SKY_STRUCT(Palette) {
  fields.Add("colors", &Palette::colors);
}

SKY_STRUCT(SampleConfig) {
  // Keys must match the fixture files and the Json lookups in the tests letter for letter.
  fields.Add("flag", &SampleConfig::flag).Add("count", &SampleConfig::count).Add("big", &SampleConfig::big);
  fields.Add("mask", &SampleConfig::mask).Add("ratio", &SampleConfig::ratio);
  fields.Add("precise", &SampleConfig::precise).Add("title", &SampleConfig::title);
  fields.Add("mood", &SampleConfig::mood).Add("slot", &SampleConfig::slot).Add("size", &SampleConfig::size);
  fields.Add("offset", &SampleConfig::offset)
      .Add("turn", &SampleConfig::turn)
      .Add("tint", &SampleConfig::tint);
  fields.Add("hexTint", &SampleConfig::hexTint).Add("numbers", &SampleConfig::numbers);
  fields.Add("switches", &SampleConfig::switches).Add("names", &SampleConfig::names);
  fields.Add("skins", &SampleConfig::skins).Add("featured", &SampleConfig::featured);
  fields.Add("weights", &SampleConfig::weights).Add("ease", &SampleConfig::ease);
  fields.Add("prefab", &SampleConfig::prefab).Add("palette", &SampleConfig::palette);
}

SKY_STRUCT(Probe) {
  fields.Add("flag", &Probe::flag).Add("number", &Probe::number).Add("small", &Probe::small);
  fields.Add("mood", &Probe::mood).Add("slot", &Probe::slot).Add("color", &Probe::color);
  fields.Add("rotation", &Probe::rotation).Add("point", &Probe::point).Add("curve", &Probe::curve);
  // The reference is listed although a plain asset can only hold null here; the tests use it to
  // provoke the error for any other path.
  fields.Add("object", &Probe::object);
}

}  // namespace sky::test
