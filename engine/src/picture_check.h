// A picture checked whole without keeping its pixels: what a back end that shows no
// picture needs of the resource container.
#pragma once

#include <SFML/System/Vector2.hpp>

#include <optional>
#include <vector>

namespace qv::eng {

// The size of the picture in `bytes`, or nothing when they are not a whole, readable
// picture. A plain PNG is checked chunk by chunk (lengths, checksums, header values) and
// its compressed rows are inflated through a small window and counted; any other
// picture is decoded and its pixels dropped.
std::optional<sf::Vector2u> checked_picture_size(const std::vector<char>& bytes);

}  // namespace qv::eng
