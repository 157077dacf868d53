// The content checker: every rule the game and its screens rely on, tested on a loaded content folder.
// Errors make the content unusable or break a promise of the game (a missing table, an order that cannot be
// shown or finished); warnings are things a designer most likely did not mean (a table nothing links).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "contentcheck/content_loader.h"

namespace plumbelle::content {

struct CheckOptions {
  // Folder of the picture recipes (items.json); empty: pictures are not checked.
  std::filesystem::path assetsDirectory;
};

struct CheckReport {
  std::vector<Problem> errors;
  std::vector<Problem> warnings;
  bool Clean() const { return errors.empty(); }
};

CheckReport CheckContent(const LoadedContent& content, const CheckOptions& options);

// "file [id]: message"
std::string FormatProblem(const Problem& problem);

// Limits of the screens and the rules.
inline constexpr int kMaxFamilyLevels = 12;        // slots of the item chain popup
inline constexpr int kMaxShownTableEntries = 5;    // "creates" slots of the item chain popup
inline constexpr int kMaxRequirementSlots = 6;     // slots of a task card and of the order panel
inline constexpr int kMaxRewards = 2;              // reward slots of a task card
inline constexpr int kMaxExtraRewards = 1;         // crate, piggy bank or energy chest
inline constexpr int kMaxCharactersPerDay = 5;     // cards of the task list
inline constexpr int kDays = 12;
inline constexpr std::size_t kMaxDialogLineBytes = 150;  // what the speech box shows in four lines
inline constexpr int kYellowBoxTableLevels = 17;   // a yellow box earned above this level opens the level-17 table
inline constexpr int kBoardColumns = 7;
inline constexpr int kBoardRows = 9;

}  // namespace plumbelle::content
