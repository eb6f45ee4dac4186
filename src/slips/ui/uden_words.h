#pragma once
// The limits the slip screen's boxes share.

namespace uden {

// The longest name, honorific or staff text, in characters.
inline constexpr int kNameChars = 40;

}  // namespace uden
