// The game directory, where the programs read and write their files, so they
// start correctly from any working directory:
// - in the build tree (and any copy of it) it is the executable's folder,
//   which holds the data files;
// - in an installed copy the shipped data files lie in the data folder beside
//   the programs' folder (share/veldrake/ beside bin/, or
//   share/games/veldrake/ beside games/ in the Debian package) and are never
//   written; each user plays in a folder of their own,
//   $XDG_DATA_HOME/veldrake or ~/.local/share/veldrake, which receives every
//   shipped file it lacks, so settings are kept per user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veld {

std::filesystem::path ExecutableDirectory();

// The shipped data folder of an installed copy whose executables are in
// `bin`, or nothing when `bin` is not part of an installed copy.
std::optional<std::filesystem::path> ShippedDataDirectory(const std::filesystem::path& bin);

// The user's own game directory of an installed copy, from the environment;
// nothing when neither XDG_DATA_HOME nor HOME names a folder.
std::optional<std::filesystem::path> UserGameDirectory();

// Makes `user` and copies into it each shipped file it lacks. The files the
// programs only read follow the shipped ones, so an update reaches every
// user; the configuration file is the user's and stays. False with a reason
// in `error` when the folder cannot be made or filled.
bool SeedGameDirectory(const std::filesystem::path& shipped, const std::filesystem::path& user,
                       std::string& error);

// The game directory for the running executable; nothing, with a reason in
// `error`, when an installed copy finds no folder for the user.
std::optional<std::filesystem::path> FindGameDirectory(std::string& error);

}  // namespace veld
