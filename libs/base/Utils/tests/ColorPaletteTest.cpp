/*
 * Checks the fixed, pastel and user colours of ColorPalette and the text form in which user
 * colours are stored. That text is a CBOR map in Base64, so the helpers here encode and decode it
 * independently of the palette's own reader and writer. User colours are looked up by role number,
 * with built-in defaults for roles that haven't been set. Tests that change colours work on
 * palettes of their own, leaving the shared instance untouched.
 */
#include "Utils/ColorPalette.h"

#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

using namespace Xol;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Splits 0xRRGGBB into channels; the casts drop the higher bits. 0x97D151 gives (151, 209, 81).
Vec3uc rgb(unsigned v)
{
    return Vec3uc(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

std::string encode(const QCborValue& value)
{
    return value.toCbor().toBase64().toStdString();
}

// Text that can't be read gives an empty map, so a wrong text shows up as a failed check on its
// size or values.
QCborMap decode(const std::string& text)
{
    return QCborValue::fromCbor(QByteArray::fromBase64(QByteArray::fromStdString(text))).toMap();
}

}  // namespace

TEST(ColorPalette, FixedAndPastelColours)
{
    const ColorPalette& p = ColorPalette::instance();
    EXPECT_EQ(&p, &ColorPalette::instance());
    // The position in the array is part of what is tested: users pick these colours by index, so
    // reordering them is a change of meaning.
    const unsigned fixed[12] = {0xFFFFFF, 0x000000, 0x121212, 0x2D2D2D, 0x7F7F7F, 0xF0140A,
                                0x195798, 0xFF007F, 0x2A82DA, 0x97D151, 0xFFEB48, 0xF93644};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p.m_fixedColors[i], rgb(fixed[i])) << i;
    const unsigned pastel[8] = {0xE0FEFE, 0xC7CEEA, 0xFFDAC1, 0xFF9AA2, 0xFFFFD8, 0xB5EAD7, 0xFFB7B2, 0xE2F0CB};
    // Has to stop the test on failure, because the loop below indexes up to 7.
    ASSERT_EQ(p.m_pastelColors.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.m_pastelColors[i], rgb(pastel[i])) << i;
}

TEST(ColorPalette, DefaultUserColours)
{
    ColorPalette p;
    // The defaults are not stored as user colours; userColor supplies them when a role has no
    // entry.
    EXPECT_TRUE(p.m_userColors.empty());
    CaptureStderr();
    EXPECT_EQ(p.userColor(0), rgb(0x97D151));
    EXPECT_EQ(p.userColor(1), rgb(0x2A82DA));
    EXPECT_EQ(p.userColor(2), rgb(0xF93644));
    EXPECT_EQ(p.userColor(5), rgb(0));
    EXPECT_EQ(p.userColor(-4), rgb(0));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    // Roles 0 to 2 have defaults, and 5 and -4 give black silently. Role 3 also gives black but
    // logs a message, so it needs a capture of its own.
    CaptureStderr();
    EXPECT_EQ(p.userColor(3), rgb(0));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "userColor: unhandled case\n");
}

TEST(ColorPalette, UserColourTextRoundTrip)
{
    ColorPalette p;
    p.setUserColor(1, rgb(0xFF0000));
    const std::string text = p.writeUserColors();

    // {"Colors": [{"Color": "#ff0000", "Role": 1}], "version": 1} with sorted keys and
    // integer values.
    const QCborMap root = decode(text);
    ASSERT_EQ(root.size(), 2);
    // Checking keys by position fixes their order in the text, which a lookup by name would not
    // notice.
    EXPECT_EQ(root.keys().at(0).toString(), "Colors");
    EXPECT_EQ(root.keys().at(1).toString(), "version");
    EXPECT_TRUE(root.value(QString("version")).isInteger());
    EXPECT_EQ(root.value(QString("version")).toInteger(), 1);
    const QCborArray colors = root.value(QString("Colors")).toArray();
    ASSERT_EQ(colors.size(), 1);
    const QCborMap entry = colors.at(0).toMap();
    EXPECT_EQ(entry.keys().at(0).toString(), "Color");
    EXPECT_EQ(entry.keys().at(1).toString(), "Role");
    EXPECT_EQ(entry.value(QString("Color")).toString(), "#ff0000");
    EXPECT_TRUE(entry.value(QString("Role")).isInteger());
    EXPECT_EQ(entry.value(QString("Role")).toInteger(), 1);
    // Decoding skips characters that aren't Base64, so encoding again and comparing shows that the
    // text has no line breaks or other extras.
    EXPECT_EQ(text, QByteArray::fromBase64(QByteArray::fromStdString(text)).toBase64().toStdString());

    ColorPalette q;
    EXPECT_TRUE(q.readUserColors(text));
    ASSERT_EQ(q.m_userColors.size(), 1u);
    EXPECT_EQ(q.userColor(1), rgb(0xFF0000));
    // Only role 1 was in the text, so role 0 still answers with its default.
    EXPECT_EQ(q.userColor(0), rgb(0x97D151));

    // All three roles, in role order; roles above 2 are kept but never written.
    ColorPalette r;
    // Set in the order 2, 0, 7 so that the written order 0, 2 can't come from the order of the
    // calls.
    r.setUserColor(2, rgb(0x010203));
    r.setUserColor(0, rgb(0xABCDEF));
    r.setUserColor(7, rgb(0x123456));
    EXPECT_EQ(r.userColor(7), rgb(0x123456));
    const QCborArray written = decode(r.writeUserColors()).value(QString("Colors")).toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0).toMap().value(QString("Role")).toInteger(), 0);
    EXPECT_EQ(written.at(0).toMap().value(QString("Color")).toString(), "#abcdef");
    EXPECT_EQ(written.at(1).toMap().value(QString("Role")).toInteger(), 2);

    // No user colours: an empty list and the version.
    const QCborMap empty = decode(ColorPalette().writeUserColors());
    EXPECT_TRUE(empty.value(QString("Colors")).isArray());
    EXPECT_EQ(empty.value(QString("Colors")).toArray().size(), 0);
    EXPECT_EQ(empty.value(QString("version")).toInteger(), 1);
}

TEST(ColorPalette, ReadingUserColourTexts)
{
    // An undefined role leaves the key out altogether, which is how the case of a missing role is
    // made.
    auto entry = [](const QString& color, const QCborValue& role) {
        QCborMap m;
        m.insert(QString("Color"), color);
        if (!role.isUndefined())
            m.insert(QString("Role"), role);
        return QCborValue(m);
    };
    auto text = [](const QCborArray& colors) {
        QCborMap root;
        root.insert(QString("Colors"), colors);
        root.insert(QString("version"), 1);
        return encode(root);
    };

    ColorPalette p;
    // Two entries for role 2: the later one holds. Named colours and a missing role work.
    EXPECT_TRUE(p.readUserColors(text({entry("#00ff00", 2), entry("#0000ff", 2), entry("red", QCborValue())})));
    ASSERT_EQ(p.m_userColors.size(), 2u);
    EXPECT_EQ(p.userColor(2), rgb(0x0000FF));
    EXPECT_EQ(p.userColor(0), rgb(0xFF0000));

    // Bad texts leave the colours as they were.
    QCborMap noColors;
    noColors.insert(QString("version"), 1);
    // Covers a map without the colour list, text that isn't a valid encoding and a valid CBOR
    // value that isn't a map.
    for (const std::string& bad : {encode(noColors), std::string("garbage!"), std::string(""),
                                   encode(QCborValue(42)), std::string("////")})
    {
        EXPECT_FALSE(p.readUserColors(bad)) << bad;
        // The palette still holds the two colours read above, so a reader that cleared them before
        // checking the text would fail here.
        EXPECT_EQ(p.m_userColors.size(), 2u) << bad;
        EXPECT_EQ(p.userColor(2), rgb(0x0000FF)) << bad;
    }

    // Unreadable names become black; an empty list clears the user colours.
    EXPECT_TRUE(p.readUserColors(text({entry("no colour at all", 1)})));
    // Reading replaces the whole set and doesn't merge: the earlier colours for roles 0 and 2 are
    // gone.
    ASSERT_EQ(p.m_userColors.size(), 1u);
    EXPECT_EQ(p.userColor(1), rgb(0));
    // An empty list is a valid text, unlike a missing one, which was refused above.
    EXPECT_TRUE(p.readUserColors(text({})));
    EXPECT_TRUE(p.m_userColors.empty());
}
