// A paged list of credit lines behind a button of the options. `Open` shows `View` at its first
// page, `Close` hides it again; `NextPage` and `PrevPage` step through pages of `LinesPerPage`
// lines (at least 1), stopping at the first and the last page. The page's lines go into `Body`,
// one a row; `PageLabel`, when set, shows "page / pages" (from 1). A press on the panel outside
// its buttons (its view's backdrop) stops here: it does nothing. The lines are content: the
// level generator copies them from content/credits.txt.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class CreditsPanel : public Component {
 public:
  static constexpr const char* kTypeName = "CreditsPanel";
  static void reflect(TypeBuilder<CreditsPanel>& b);

  Array<std::string> Lines;  // the credits, one entry a line
  int32_t LinesPerPage = 8;  // rows of one page; values below 1 count as 1
  ObjRef View;               // the panel shown while the credits are open
  Ref<Text> Body;            // shows the page's lines
  Ref<Text> PageLabel;       // optional: "page / pages"

  // Press handlers, bound to the credits, close and paging buttons.
  void Open();
  void Close();
  void NextPage();
  void PrevPage();

  bool takes_presses() const override { return true; }
  void on_press() override {}

  int32_t pages() const;
  int32_t page() const { return page_; }

 private:
  void show_page();
  int32_t page_ = 0;  // from 0
};

}  // namespace tf
