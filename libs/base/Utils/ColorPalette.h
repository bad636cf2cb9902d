#pragma once
// The program's one table of colours: twelve fixed colours addressed by index, eight pastel
// colours for colouring many items (regions, scans), and the user's own colours for three
// roles (the area colours of floor plans), kept in the settings store as a base64 CBOR text
// under "Tessarel/AppColorsUserColors". QtWidgets/ApplicationStyle.h builds the dark look of
// the application from the fixed colours.

#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Xol {

class ColorPalette
{
public:
    // Created on first use (thread-safe), lives until program exit.
    static ColorPalette& instance();

    // The user colour of `role`, else the role's default: role 0 fixed colour 9, role 1 fixed
    // colour 8, role 2 fixed colour 11, any other role black.
    Vec3uc userColor(int role) const;
    void setUserColor(int role, const Vec3uc& color);

    // {"Colors": [{"Color": "#rrggbb", "Role": n}, ...], "version": 1} as CBOR, base64.
    // Only roles 0, 1 and 2 are written.
    std::string writeUserColors() const;
    // Replaces the user colours by those of `text`. Returns false and keeps them when the
    // text is no CBOR or lacks "Colors". Unreadable colour names become black.
    bool readUserColors(const std::string& text);

    std::array<Vec3uc, 12> m_fixedColors;
    std::vector<Vec3uc> m_pastelColors;
    std::map<int32_t, Vec3uc> m_userColors;

    ColorPalette();
};

}  // namespace Xol
