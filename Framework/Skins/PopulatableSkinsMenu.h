#pragma once

namespace sky {

// What the skins manager needs from the skins menu: building its pages from the collection. The menu's
// component implements it; the manager finds it on the object that the query "SkinsMenu" answers with and
// calls it at every level initialisation (the menu builds its pages once and ignores later calls).
class PopulatableSkinsMenu {
 public:
  virtual ~PopulatableSkinsMenu() = default;
  virtual void Populate() = 0;
};

}  // namespace sky
