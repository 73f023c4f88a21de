// The program's own resource script, as the program loads it (with the headers it includes and
// the column header the build makes), holds every template, control, picture and key the code
// asks for: a script out of step with the code fails here, in the build, not for the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_window.h"
#include "engine/chart_row.h"
#include "engine/pay_period.h"
#include "platform/resources/resources.h"
#include "res/ids.h"

namespace stipendo::testing {
namespace {

using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::ProgramResources;

// Finds the first control of the dialog with this id by a straight scan; nullptr when none has it,
// which the callers assert on before using the result.
const ControlTemplate* Control(const DialogTemplate& dialog, int id) {
    const auto it = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                 [id](const ControlTemplate& control) { return control.id == id; });
    return it == dialog.controls.end() ? nullptr : &*it;
}

// Drops every '&', so a label such as "&Weekly" compares equal to the title "Weekly".
std::string WithoutMnemonic(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

TEST(ProgramResourcesTest, EveryTemplateControlPictureAndKeyTheCodeUsesIsThere) {
    struct Expected {
        std::string templateName;
        std::vector<std::pair<int, std::string>> controls;  // id, class
    };
    // The main window's template is found under its window class name, not a dialog id; each pair
    // is a control id and the class it must have.
    std::vector<std::pair<int, std::string>> main = {
        {IDC_START_WAGE, "EDIT"}, {IDC_END_WAGE, "EDIT"},        {IDC_INCREMENT, "EDIT"},   {IDC_WAGE_TYPE, "COMBOBOX"},
        {ChartList, "LISTBOX"},   {IDC_COLUMN_HEADER, "STATIC"}, {IDM_CALCULATE, "BUTTON"}, {IDM_PRINT, "BUTTON"},
        {IDM_HELP, "BUTTON"},     {IDM_ABOUT, "BUTTON"},         {IDM_EXIT, "BUTTON"},
    };
    std::vector<std::pair<int, std::string>> columns = {
        {IDC_COLUMNS_OK, "BUTTON"}, {IDC_COLUMNS_CANCEL, "BUTTON"}, {IDC_COLUMNS_DEFAULTS, "BUTTON"}};
    // One check box per pay period, with ids running on from IDC_COLUMN_FIRST in the table's
    // order.
    for (std::size_t i = 0; i < kPayPeriodCount; ++i)
        columns.emplace_back(IDC_COLUMN_FIRST + static_cast<int>(i), "BUTTON");
    // findDialog takes a name, and IDD_ABOUT is a number, so the About dialog is looked up by its
    // decimal digits.
    const Expected expected[] = {
        {kMainWindowClass, main},
        {IDD_SPLASH,
         {{IDC_SPLASH_VERSION, "STATIC"}, {IDC_SPLASH_COPYRIGHT, "STATIC"}, {IDC_SPLASH_PUBLISHER, "STATIC"}}},
        {std::to_string(IDD_ABOUT),
         {{IDC_ABOUT_OK, "BUTTON"},
          {IDC_ABOUT_PRODUCT, "STATIC"},
          {IDC_ABOUT_COPYRIGHT, "STATIC"},
          {IDC_ABOUT_MAIL, "STATIC"}}},
        {IDD_PRINT_PROGRESS, {{IDC_PROGRESS_CANCEL, "BUTTON"}, {IDC_PROGRESS_PERCENT, "STATIC"}}},
        {IDD_PAY_BASIS,
         {{IDC_BASIS_HOURS, "EDIT"},
          {IDC_BASIS_WEEKS, "EDIT"},
          {IDC_BASIS_DAYS, "EDIT"},
          {IDC_BASIS_OVERTIME, "EDIT"},
          {IDC_BASIS_OK, "BUTTON"},
          {IDC_BASIS_CANCEL, "BUTTON"},
          {IDC_BASIS_DEFAULTS, "BUTTON"}}},
        {IDD_COLUMNS, columns},
    };
    const auto& script = ProgramResources();
    // Stops here when the script failed to load, rather than reporting every template below as
    // missing.
    ASSERT_FALSE(script.dialogs.empty()) << "the program's resource script did not load";
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.templateName);
        const DialogTemplate* dialog = script.findDialog(e.templateName);
        ASSERT_NE(dialog, nullptr);
        for (const auto& [id, className] : e.controls) {
            const ControlTemplate* control = Control(*dialog, id);
            // ASSERT rather than EXPECT, because the class check below dereferences the control.
            ASSERT_NE(control, nullptr) << "no control " << id;
            EXPECT_EQ(control->className, className) << id;
        }
    }
    // The main window's column header is the chart's own; the Chart Columns dialog has a check
    // box for every pay period, in the table's order, named by its title.
    const DialogTemplate& mainWindow = *script.findDialog(kMainWindowClass);
    // Neither this lookup nor the one below is checked, because the loop above already asserted
    // that both templates and this control exist.
    EXPECT_EQ(Control(mainWindow, IDC_COLUMN_HEADER)->text, kChartColumnHeader);
    const DialogTemplate& chooser = *script.findDialog(IDD_COLUMNS);
    for (std::size_t i = 0; i < kPayPeriodCount; ++i) {
        const ControlTemplate* box = Control(chooser, IDC_COLUMN_FIRST + static_cast<int>(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(WithoutMnemonic(box->text), kPayPeriodTable[i].title);
        // The low four bits of a button's style hold its kind; BS_AUTOCHECKBOX is 3, so a box made
        // as BS_CHECKBOX (2) fails here.
        EXPECT_EQ(box->style & 0x0F, BS_AUTOCHECKBOX) << box->text;
    }
    // The pictures and the keys.
    EXPECT_TRUE(script.icons.count("STIPENDO"));
    EXPECT_TRUE(script.bitmaps.count("WAGETITLE"));
    const auto* keys = script.findAccelerators(kMainWindowClass);
    ASSERT_NE(keys, nullptr);
    // Each accelerator must name a command that MenuCommands lists; a key whose command is not in
    // that list fails.
    for (const auto& key : *keys) {
        EXPECT_TRUE(std::any_of(MenuCommands().begin(), MenuCommands().end(),
                                [&](const MenuCommand& command) { return command.id == key.id; }))
            << "a key for command " << key.id << ", which the main window does not have";
    }
}

TEST(ProgramResourcesTest, NoTwoControlsOfADialogShareAMnemonic) {
    // Per dialog, collects the letter after each control's first '&', upper-cased so "&a" and "&A"
    // clash; text with no '&', or ending in one, gives no letter.
    for (const auto& [name, dialog] : ProgramResources().dialogs) {
        std::string letters;
        for (const ControlTemplate& control : dialog.controls) {
            const std::size_t mark = control.text.find('&');
            if (mark == std::string::npos || mark + 1 >= control.text.size()) continue;
            // The cast to unsigned char keeps toupper defined for bytes above 127.
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(control.text[mark + 1])));
            EXPECT_EQ(letters.find(letter), std::string::npos)
                << name << ": \"" << control.text << "\" shares Alt+" << letter << " with another control";
            // Each letter is added only after the check, so a dialog's first use of a letter never
            // fails.
            letters += letter;
        }
    }
}

}  // namespace
}  // namespace stipendo::testing
