/*
 * Checks how a length unit is chosen, created from a type code, loaded from the settings and
 * stored there. Loading goes from the two stored keys through a printed message to a new unit
 * object in the caller's holder; storing only writes the keys and leaves the running unit alone.
 * The fixture sends settings to a temporary folder, so tests with stored values neither read nor
 * change those of the user. The shared instance has to stay on metres, since two tests rely on it.
 */
#include "Utils/UnitConverter.h"

#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace Xol;
using namespace Xol::Units;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Every test gets its own settings store in a temporary folder.
class UnitConverterSettings : public testing::Test
{
protected:
    // A default QSettings object finds its store through the organization and application names,
    // so both are set along with the path. The assertion on the folder comes first, because an
    // invalid one would give the settings no place of their own.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QCoreApplication::setOrganizationName("XolUnitTests");
        QCoreApplication::setApplicationName("UnitConverter");
    }

    // An invalid QVariant leaves its key unwritten, which lets a test store just one of the two.
    // The local QSettings object writes its changes out at the latest when it is destroyed at the
    // end of the function.
    static void store(const QVariant& unit, const QVariant& standard)
    {
        QSettings settings;
        if (unit.isValid())
            settings.setValue("Metric/Unit", unit);
        if (standard.isValid())
            settings.setValue("Metric/Standard", standard);
    }

    // The test framework builds a new fixture object for each test, so each one starts with an
    // empty folder that is deleted afterwards.
    QTemporaryDir m_dir;
};

}  // namespace

TEST(UnitConverter, InstanceStartsWithTheMetreUnit)
{
    UnitConverter::UnitPtr& unit = UnitConverter::instance();
    ASSERT_NE(unit, nullptr);
    // The same address both times shows that callers share one holder, so a unit put into it is
    // seen by all of them.
    EXPECT_EQ(&unit, &UnitConverter::instance());
    EXPECT_NE(dynamic_cast<UnitMeter*>(unit.get()), nullptr);
    EXPECT_NE(dynamic_cast<UnitMeter*>(UnitConverter::create_default_unit().get()), nullptr);
}

TEST(UnitConverter, CreateUnitByTypeCode)
{
    UnitConverter::UnitPtr unit;
    for (int type = 0; type <= 5; ++type)
        for (int standard : {0, 1})
        {
            UnitConverter::create_unit(unit, type, standard);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->m_unitType, type);
            // Metric units report standard 0 whatever was passed. The comparison relies on the
            // type codes of the metric units being lower than FOOT.
            EXPECT_EQ(unit->m_feetStandard, type >= FOOT ? standard : 0);
        }
    UnitConverter::create_unit(unit, FOOT_AND_INCH, 1);
    EXPECT_NE(dynamic_cast<UnitFeetInch*>(unit.get()), nullptr);
    UnitConverter::create_unit(unit, INCH, 0);
    EXPECT_NE(dynamic_cast<UnitInch*>(unit.get()), nullptr);

    // An unknown type keeps a metre unit in the holder, never null.
    for (int bad : {-1, 6, 1000})
    {
        CaptureStderr();
        UnitConverter::create_unit(unit, bad, 0);
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unimplemented unit type\n");
        ASSERT_NE(unit, nullptr);
        EXPECT_NE(dynamic_cast<UnitMeter*>(unit.get()), nullptr);
    }
}

TEST(UnitConverter, DecimalsForResolution)
{
    struct Case { int p; double unitsPerSi; int decimals; };
    // The first number is the resolution as a power of ten in SI units, the second the count of
    // display units in one SI unit. With p = 3 and centimetres, 0.001 m is 0.1 cm, which needs 1
    // decimal. With p = 2 and millimetres, 0.01 m is 10 mm, and the result stops at 0 instead of
    // going negative.
    const Case cases[] = {
        {3, 1 / 0.3048, 3}, {3, 1 / 0.0254, 2}, {3, 100.0, 1}, {3, 1.0, 3},
        {2, 1000.0, 0}, {0, 1.0, 0}, {4, 1 / 0.0254, 3}, {6, 1.0, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitConverter::decimals_for_resolution(c.p, c.unitsPerSi), c.decimals) << c.p << " " << c.unitsPerSi;
    // Decimals of length inputs for a resolution of 10^-n m, per unit (the inch also for the
    // inches of feet and inches).
    const double unitsPerMetre[5] = {1.0, 100.0, 1000.0, 1 / 0.3048, 1 / 0.0254};
    const int table[4][5] = {{1, 0, 0, 1, 0}, {2, 0, 0, 2, 1}, {3, 1, 0, 3, 2}, {4, 2, 1, 4, 3}};
    for (int n = 1; n <= 4; ++n)
        for (int u = 0; u < 5; ++u)
            EXPECT_EQ(UnitConverter::decimals_for_resolution(n, unitsPerMetre[u]), table[n - 1][u]) << n << " " << u;
    // Agrees with the rule the units use, for every factor they have.
    for (double f : {1.0, 0.01, 1e-4, 1e-6, 0.3048, 0.0254, 0.09290304, 0.00064516, 1.6387064e-05})
        for (int p = 0; p <= 8; ++p)
            EXPECT_EQ(UnitConverter::decimals_for_resolution(p, 1.0 / f), decimals_for_factor(p, f)) << f << " " << p;
}

TEST_F(UnitConverterSettings, MissingKeysKeepTheMetreUnit)
{
    UnitConverter::UnitPtr unit = UnitConverter::create_default_unit();
    UnitBase* before = unit.get();
    CaptureStdout();
    UnitConverter::load_from_settings(unit);
    // Comparing pointers shows that the unit object itself was left in place, not replaced by an
    // equal one.
    EXPECT_EQ(unit.get(), before);

    store(3, QVariant());  // unit without standard
    UnitConverter::load_from_settings(unit);
    EXPECT_EQ(unit.get(), before);
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(UnitConverterSettings, LoadsTheStoredUnit)
{
    store(5, 1);
    // Starting from metres makes sure that the feet and inches below come from the settings.
    UnitConverter::UnitPtr unit = UnitConverter::create_default_unit();
    CaptureStdout();
    UnitConverter::load_from_settings(unit);
    EXPECT_EQ(GetCapturedStdout(), "UnitConverter: from settings: 5, 1\n");
    ASSERT_NE(dynamic_cast<UnitFeetInch*>(unit.get()), nullptr);
    EXPECT_EQ(unit->m_feetStandard, US_SURVEY);
    EXPECT_EQ(unit->m_majorLengthFactor, 1200.0 / 3937.0);
}

TEST_F(UnitConverterSettings, BadStoredValues)
{
    UnitConverter::UnitPtr unit = UnitConverter::create_default_unit();

    // Out of range: message, and the metre unit stays usable.
    store(17, 0);
    CaptureStdout();
    CaptureStderr();
    UnitConverter::load_from_settings(unit);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unimplemented unit type\n");
    EXPECT_EQ(GetCapturedStdout(), "UnitConverter: from settings: 17, 0\n");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_unitType, METER);
    EXPECT_EQ(unit->format_length(1.5, 3), "1.5 m");

    // Values that are no integers read as 0.
    store("inch", "survey");
    // Puts feet in the holder first, so that the metre unit found at the end must come from the
    // load.
    UnitConverter::create_unit(unit, FOOT, 1);
    CaptureStdout();
    UnitConverter::load_from_settings(unit);
    EXPECT_EQ(GetCapturedStdout(), "UnitConverter: from settings: 0, 0\n");
    EXPECT_EQ(unit->m_unitType, METER);
}

TEST_F(UnitConverterSettings, StoreOnlyWhenTheChoiceChanges)
{
    CaptureStdout();
    // Absent keys count as the choice 0, 0. Storing that same choice is no change, so the keys are
    // not even created.
    EXPECT_FALSE(UnitConverter::store_to_settings(0, 0));
    EXPECT_EQ(GetCapturedStdout(), "No metric switch needed. Metric is: 0, 0\n");
    {
        QSettings settings;
        EXPECT_FALSE(settings.contains("Metric/Unit"));
        EXPECT_FALSE(settings.contains("Metric/Standard"));
    }

    store(3, 0);
    CaptureStdout();
    // A different standard alone is enough to count as a change, although the unit code 3 stays
    // the same.
    EXPECT_TRUE(UnitConverter::store_to_settings(3, 1));
    EXPECT_EQ(GetCapturedStdout(), "Switch to new metric: 3, 1\n");
    {
        QSettings settings;
        EXPECT_EQ(settings.value("Metric/Unit").toInt(), 3);
        EXPECT_EQ(settings.value("Metric/Standard").toInt(), 1);
    }

    // The current unit is not touched; the next start reads the new choice.
    EXPECT_EQ(UnitConverter::instance()->m_unitType, METER);
    // The holder starts out null here: loading also has to work without an existing unit.
    UnitConverter::UnitPtr unit;
    CaptureStdout();
    UnitConverter::load_from_settings(unit);
    // The text does not matter here, but the capture must be ended, as the test framework allows
    // just one at a time for each stream.
    GetCapturedStdout();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_unitType, FOOT);
    EXPECT_EQ(unit->m_feetStandard, 1);
}
