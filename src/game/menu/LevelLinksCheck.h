// Content checks of the level select that need the game's component types, run by
// `tapflight check` after the engine's own:
//   - every entry of a level button's `LevelsListName` names a scene of the content index,
//     and, when the content has such buttons, every indexed scene with a `Finish` (a level)
//     is named by one;
//   - every `StarsRe` key of the carousel other than "Non" is the best-stars key (`ReitStars`
//     of a `Stars`) of some scene or template;
//   - a level button's own level (`LevelsListName[LevelsList]`), when its scene sets a
//     `Finish.NewAssembleL`, opens the next index: LevelsList + 1.
// Values are read where the files write them: on a component or in a template instance's
// overrides. Each error reads "file: /json/pointer: what is wrong".
#pragma once

#include <string>
#include <vector>

namespace tf {

class Content;

std::vector<std::string> check_level_links(const Content& content);

}  // namespace tf
