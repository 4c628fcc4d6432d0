#pragma once

#include <QColor>
#include <QString>

// The program's colours, by name; Qt::white and Qt::black are used as they are.
namespace Colours {

// Blues of the windows, darkest first.
inline constexpr QColor LinkBlue{0x00, 0x00, 0x8B};  // a link at rest
inline constexpr QColor NightBlue{0x1F, 0x3A, 0x5F}; // gradients' foot, field captions
inline constexpr QColor Slate{0x2F, 0x4F, 0x6F};     // panel outlines
inline constexpr QColor DeepSteelBlue{0x42, 0x7A, 0xA8};
inline constexpr QColor SteelBlue{0x46, 0x82, 0xB4}; // gradients' head, status bars, selection
inline constexpr QColor FrameBlue{0xB0, 0xC8, 0xE0};
inline constexpr QColor OutlineBlue{0xA9, 0xC1, 0xD9};
inline constexpr QColor SkyBlue{0xBF, 0xD8, 0xEF};
inline constexpr QColor GreyBlue{0xC8, 0xD2, 0xDE};
inline constexpr QColor LightBlue{0xDC, 0xE8, 0xF4}; // panels and their backgrounds
inline constexpr QColor Stripe{0xEA, 0xF1, 0xF8};    // every other row of a grid
inline constexpr QColor PaleBlue{0xEE, 0xF3, 0xF9};
inline constexpr QColor IceBlue{0xF4, 0xF8, 0xFC};

// Greys and browns.
inline constexpr QColor DarkBrown{0x35, 0x25, 0x25};
inline constexpr QColor SlateGrey{0x70, 0x80, 0x90};
inline constexpr QColor CoolGrey{0xB8, 0xC2, 0xCC};
inline constexpr QColor Mist{0xEE, 0xED, 0xED};

// Accents.
inline constexpr QColor Brick{0xC0, 0x39, 0x2B};   // today in the calendar, warnings in lists
inline constexpr QColor Crimson{0xDC, 0x14, 0x3C}; // the help window's title
inline constexpr QColor DarkCyan{0x00, 0x80, 0x80};
inline constexpr QColor SeaGreen{0x2E, 0x8B, 0x57};
inline constexpr QColor MintGreen{0x3C, 0xA8, 0x6C};
inline constexpr QColor FocusYellow{0xFF, 0xE0, 0x4D}; // the frame of the field being typed in
inline constexpr QColor Orange{0xFF, 0xA5, 0x00};      // a link while the button is down
inline constexpr QColor Wheat{0xF5, 0xDE, 0xB3};

// The card report's bars.
inline constexpr QColor LightSteelBlue{0xB0, 0xC4, 0xDE};
inline constexpr QColor Gold{0xFF, 0xD7, 0x00};

// A style sheet's "color: #rrggbb;" for widgets whose text colour a style sheet sets.
inline QString textColourSheet(QColor colour)
{
    return QStringLiteral("color: ") + colour.name(QColor::HexRgb).toUpper() + u';';
}

} // namespace Colours
