// Rows of label, slider and spin box found by name, with stored values.
#include "workspace/ParameterStack.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGridLayout>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

namespace {

constexpr int brushFlags = ParameterStack::SunkenSeparators | ParameterStack::SliderBetween;  // 264
constexpr int cleanFlags = brushFlags | ParameterStack::HiddenSpinBoxes;                       // 265

// Labels are frames too, so the shape is tested and only lines are counted. The search stops at
// direct children, which keeps out frames inside the spin boxes or other nested widgets.
int separators(const ParameterStack& stack)
{
    int lines = 0;
    for (const QFrame* frame : stack.findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        lines += frame->frameShape() == QFrame::VLine || frame->frameShape() == QFrame::HLine;
    return lines;
}

TEST(ParameterStackTest, NamesAreUniqueAndUnknownNamesAnswerZeroOrFalse)
{
    ParameterStack stack(Qt::Horizontal, brushFlags);
    stack.setSettingsGroup(QStringLiteral("StackTest/Unique"));
    // After name and label come the minimum, maximum and starting value; the last argument says
    // whether the value is stored.
    ASSERT_TRUE(stack.addParameter(QStringLiteral("Strength"), QStringLiteral("Strength"), 0, 7, 3, QString(),
                                   nullptr, nullptr, false));
    EXPECT_FALSE(stack.addParameter(QStringLiteral("Strength"), QStringLiteral("Other"), 0, 1, 0, QString(),
                                    nullptr, nullptr, false));
    // The refused duplicate has not touched the first row's value.
    EXPECT_EQ(stack.value(QStringLiteral("Strength")), 3);
    // Zero is also a valid value of this parameter, so a caller cannot recognise an unknown name
    // by it.
    EXPECT_EQ(stack.value(QStringLiteral("Nope")), 0);
    EXPECT_FALSE(stack.setParameterHelp(QStringLiteral("Nope"), QString(), QString()));
    EXPECT_FALSE(stack.connectParameter(QStringLiteral("Nope"), &stack, SLOT(update())));
    // A known name with no receiver still succeeds: there is just nothing to connect.
    EXPECT_TRUE(stack.connectParameter(QStringLiteral("Strength"), nullptr, nullptr));

    QList<QWidget*> row;
    ASSERT_TRUE(stack.rowWidgets(QStringLiteral("Strength"), &row));
    // The order is label, slider, spin box, because the flags place the slider between the other
    // two.
    ASSERT_EQ(row.size(), 3);
    EXPECT_TRUE(qobject_cast<QSlider*>(row[1]));
    EXPECT_EQ(row[2], stack.spinBox(QStringLiteral("Strength")));
    ASSERT_TRUE(stack.setParameterHelp(QStringLiteral("Strength"), QStringLiteral("tip"), QStringLiteral("what")));
    for (QWidget* widget : row)
        EXPECT_EQ(widget->toolTip(), QStringLiteral("tip"));
}

TEST(ParameterStackTest, HiddenSpinBoxStillFollowsTheSlider)
{
    ParameterStack stack(Qt::Vertical, cleanFlags);
    stack.setSettingsGroup(QStringLiteral("StackTest/Hidden"));
    stack.addParameter(QStringLiteral("Strength"), QStringLiteral("Strength: "), 1, 20, 3, QString(), nullptr,
                       nullptr, false);
    // Without showing the stack every child would be invisible, and the check on the spin box
    // would prove nothing.
    stack.show();
    QList<QWidget*> row;
    ASSERT_TRUE(stack.rowWidgets(QStringLiteral("Strength"), &row));
    auto* slider = qobject_cast<QSlider*>(row[1]);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(stack.spinBox(QStringLiteral("Strength"))->isVisible());
    slider->setValue(17);
    // The value still arrives although the spin box is hidden, so hiding it must not cut its link
    // to the slider.
    EXPECT_EQ(stack.value(QStringLiteral("Strength")), 17);
}

TEST(ParameterStackTest, StoredValuesAreClampedAndWrittenBackOnlyWhenPersisted)
{
    // The key is the parameter's name without its space, below the settings group. The stored 99
    // is far outside the range 2 to 16 on purpose and must be read as 16.
    QSettings().setValue(QStringLiteral("StackTest/Stored/FeatherWidth"), 99);
    {
        ParameterStack stack(Qt::Horizontal, brushFlags);
        stack.setSettingsGroup(QStringLiteral("StackTest/Stored"));
        stack.addParameter(QStringLiteral("Feather Width"), QStringLiteral("Feather"), 2, 16, 3, QString(), nullptr,
                           nullptr, true);
        stack.addParameter(QStringLiteral("Other"), QStringLiteral("Other"), 0, 9, 4, QString(), nullptr, nullptr,
                           false);
        EXPECT_EQ(stack.value(QStringLiteral("Feather Width")), 16);
        // The spin box's object name is the full settings key of its row.
        EXPECT_EQ(stack.spinBox(QStringLiteral("Feather Width"))->objectName(),
                  QStringLiteral("StackTest/Stored/FeatherWidth"));
        // Both rows are changed, but only the second change is to a stored one; "Other" must leave
        // no key behind.
        stack.spinBox(QStringLiteral("Other"))->setValue(7);
        stack.spinBox(QStringLiteral("Feather Width"))->setValue(5);
        // The first row gets no separator, the second one does.
        EXPECT_EQ(separators(stack), 1);
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("StackTest/Stored/FeatherWidth")).toInt(), 5);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("StackTest/Stored/Other")));
}

}  // namespace
