// The standard controls of a dialog (static text and frames, edit fields, push buttons, check
// boxes, the drop-down list and the list box) as Qt widgets, and the control messages they answer.
#pragma once

#include <QLabel>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "platform/resources/resource_script.h"
#include "platform/services.h"
#include "platform/win16.h"

namespace stipendo::platform {

class DialogWindow;

// Makes the widget for a template control (not yet placed). Its notifications go to the
// dialog as WM_COMMAND.
QWidget* CreateControlWidget(DialogWindow* dialog, const ControlTemplate& control);

// Places a control at its template rectangle (pixels); a list box keeps a whole number of rows,
// a drop-down list its closed height.
void PlaceControl(QWidget* widget, const QRect& templateRect);

// Fits the controls of a dialog to their fonts, whatever fonts the machine has, keeping within
// their template rectangles where they can: a static is as high as its text (growing down, or up
// where a control stands right below it), and so is a check box, which is also only as wide as
// its box and text need; a list box keeps clear of the controls around it and shows whole rows
// (above its horizontal scroll bar, where it shows one), so it only ever shrinks. Runs again
// whenever a control's font changes.
void ArrangeControls(QWidget* dialog, const std::vector<std::pair<int, QWidget*>>& controls);

// The rectangle a control's template gives it, in pixels of the dialog's client area.
QRect TemplateRect(const QWidget* widget);

// A control's answer to a message sent to it.
LRESULT ControlMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam);

// The control text as UTF-8, and replacing it.
std::string ControlText(const QWidget* widget);
void SetControlText(QWidget* widget, const std::string& text);

// Two statics that touch on one line read as one phrase ("42" and "% Complete"): the first
// tells a screen reader the whole phrase, and does so again whenever its text changes.
void JoinPhrase(QLabel* first, QLabel* second);
void UpdateJoinedPhrase(QLabel* label);

// Which WM_CTLCOLOR kind a control asks for.
UINT ControlColorKind(const QWidget* widget);

// How far left a static draws its text: the horizontal scroll offset of the list whose column
// header it is (LB_SETCOLUMNHEADER), 0 for any other control.
int StaticTextOffset(const QWidget* widget);

}  // namespace stipendo::platform
