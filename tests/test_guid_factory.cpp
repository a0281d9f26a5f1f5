/*
 * Checks GUIDFactory's text: new GUIDs are uppercase 8-4-4-4-12 hex and never repeat over 100
 * calls, textOf keeps each field's leading zeros, and a null QUuid gives a 36-character text.
 */
#include "guid_factory.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using vlm::app::GUIDFactory;

TEST(GUIDFactory, MakesUppercaseGroupedTextThatDiffersEachTime)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString text = GUIDFactory().CreateGUID();
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        seen.insert(text);
    }
    // A set of 100 entries means none of the 100 texts repeated.
    EXPECT_EQ(seen.size(), 100);
}

TEST(GUIDFactory, KeepsLeadingZerosOfEveryField)
{
    const QUuid guid(0x00A1B2C3, 0x000F, 0xABCD, 0x0A, 0x05, 0x00, 0xFF, 0x10, 0x09, 0x0F, 0xE0);
    EXPECT_EQ(GUIDFactory::textOf(guid), QStringLiteral("00A1B2C3-000F-ABCD-0A05-00FF10090FE0"));
}

TEST(GUIDFactory, AFailedGeneratorGivesTheZeroTextRightAligned)
{
    const QString text = GUIDFactory::textOf(QUuid());
    // The dashes stay in place, with spaces before the zeros.
    EXPECT_EQ(text, QStringLiteral("        -    -    -    -    00000000"));
    EXPECT_EQ(text.size(), 36);
}
