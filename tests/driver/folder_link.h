#pragma once

#include <filesystem>

namespace velmo::test {

// Makes `link`, which must not exist, a link to the folder `target`: a
// junction where the system makes them. Wine makes none, but shows a
// symbolic link of its Unix side as a reparse point, as Windows shows a
// junction, so there the link is made by the Unix side's ln. False when
// neither works.
bool MakeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target);

// Removes such a link, if it is still there, and nothing it points to; under
// Wine, which cannot remove one, through the Unix side's rm.
void RemoveFolderLink(const std::filesystem::path& link);

}  // namespace velmo::test
