/*
 * Shows a list of credit lines page by page. Open and the paging methods set page_ within its
 * bounds and then call show_page, which rebuilds the body and the label from the fields, so no
 * page text is kept between calls.
 */
#include "game/options/CreditsPanel.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace tf {

void CreditsPanel::reflect(TypeBuilder<CreditsPanel>& b) {
  b.field("Lines", &CreditsPanel::Lines, "the credits, one entry a line")
      .field("LinesPerPage", &CreditsPanel::LinesPerPage,
             "rows of one page; values below 1 count as 1")
      .field("View", &CreditsPanel::View, "the panel shown while the credits are open")
      .field("Body", &CreditsPanel::Body, "shows the page's lines")
      .field("PageLabel", &CreditsPanel::PageLabel, "optional: \"page / pages\"")
      .state("page", &CreditsPanel::page_, "the page shown, from 0")
      .op("Open", &CreditsPanel::Open)
      .op("Close", &CreditsPanel::Close)
      .op("NextPage", &CreditsPanel::NextPage)
      .op("PrevPage", &CreditsPanel::PrevPage);
}

int32_t CreditsPanel::pages() const {
  const auto per = static_cast<std::size_t>(std::max<int32_t>(LinesPerPage, 1));
  // Rounds up: 17 lines at 8 a page give (17 + 7) / 8 = 3. An empty list still counts as one page,
  // which keeps the last index at 0 instead of -1.
  return static_cast<int32_t>(std::max<std::size_t>(1, (Lines.size() + per - 1) / per));
}

void CreditsPanel::Open() {
  page_ = 0;
  View->set_active(true);
  show_page();
}

void CreditsPanel::Close() { View->set_active(false); }

void CreditsPanel::NextPage() {
  page_ = std::min(page_ + 1, pages() - 1);
  show_page();
}

void CreditsPanel::PrevPage() {
  page_ = std::max(page_ - 1, 0);
  show_page();
}

void CreditsPanel::show_page() {
  const auto per = static_cast<std::size_t>(std::max<int32_t>(LinesPerPage, 1));
  std::string text;
  // Page 2 at 8 lines a page covers indexes 16 to 23; with 17 lines the size test ends it after
  // index 16.
  for (std::size_t i = static_cast<std::size_t>(page_) * per;
       i < Lines.size() && i < static_cast<std::size_t>(page_ + 1) * per; ++i) {
    if (!text.empty()) text += '\n';
    text += Lines.at(i);
  }
  Body->text = text;
  if (PageLabel) PageLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(pages());
}

}  // namespace tf
