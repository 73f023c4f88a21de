// The dialog manager: real Qt widgets built from dialog templates, and Qt's signals and events
// turned into the messages a dialog procedure expects.
#pragma once

#include <QDialog>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

#include "platform/resources/resource_script.h"
#include "platform/win16.h"

class QEventLoop;
class QPushButton;

namespace stipendo::platform {

class SystemMenu;
class WindowFrame;

class DialogWindow : public QDialog {
    Q_OBJECT

public:
    DialogWindow(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                 QWidget* ownerWidget);
    ~DialogWindow() override;

    HWND handle() const { return handle_; }
    HINSTANCE instance() const { return instance_; }
    HWND owner() const { return owner_; }
    DWORD style() const { return style_; }
    const QString& className() const { return className_; }

    // The dialog procedure, then the dialog manager's own handling when it answers FALSE.
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);
    // What the dialog manager does with a message the procedure left to it.
    LRESULT defaultMessage(UINT message, WPARAM wParam, LPARAM lParam);

    QWidget* control(int id) const;
    HWND controlHandle(int id) const;
    // Controls in template order (tab order), with their ids.
    const std::vector<std::pair<int, QWidget*>>& controls() const { return controls_; }

    HFONT dialogFont() const { return font_; }
    void setDialogFont(HFONT font);
    // Dialog units to pixels, from the dialog font's average character width and height.
    int unitsToPixelsX(int units) const;
    int unitsToPixelsY(int units) const;

    // Sends WM_CTLCOLOR for the dialog and each control and paints them with the brushes
    // the procedure answers (the platform's colours where it answers none).
    void applyControlColors();

    // Modal run state.
    void runModal();
    void endModal(LRESULT result);
    bool ended() const { return ended_; }
    LRESULT result() const { return result_; }

    // Input is refused while the window is disabled (without greying its controls, as a
    // disabled top-level window looks unchanged).
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool inputEnabled() const { return inputEnabled_; }

    SystemMenu* systemMenu(bool create);
    void resetSystemMenu();
    void showSystemMenu(const QPoint& globalPosition);
    bool hasSystemMenu() const;

    HWND lastActivePopup() const { return lastActivePopup_; }
    void setLastActivePopup(HWND popup) { lastActivePopup_ = popup; }

    // Sends WM_COMMAND with a control's notification.
    void notify(int id, UINT code);
    // The focus goes where the dialog manager puts it at the start: the first tab stop.
    void focusFirstTabStop();

    // While the window is painted: the part to repaint, and where its client area begins.
    bool isPainting() const { return painting_; }
    const QRegion& paintRegion() const { return paintRegion_; }
    QPoint clientOrigin() const;

    // Closing through the window system is turned into WM_SYSCOMMAND/SC_CLOSE; only the
    // dialog manager's own hide lets the window go.
    void allowClose() { closing_ = true; }

    // Fits the controls to their fonts within their template rectangles (controls.h); while
    // the template's controls are still being made, once they all are.
    void arrangeControls();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls(const DialogTemplate& dialogTemplate);
    QWidget* createControl(const ControlTemplate& control);
    bool handleDialogKey(QKeyEvent* event);
    bool handleAccelerator(QKeyEvent* event);
    QPushButton* defaultButton() const;

    HWND handle_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HWND owner_ = nullptr;
    DLGPROC procedure_ = nullptr;
    DWORD style_ = 0;
    QString className_;
    HFONT font_ = nullptr;
    int baseUnitX_ = 8;
    int baseUnitY_ = 16;
    WindowFrame* frame_ = nullptr;
    std::vector<std::pair<int, QWidget*>> controls_;
    std::vector<Accelerator> accelerators_;  // the keys of the accelerator table of its name
    std::unique_ptr<SystemMenu> systemMenu_;
    HWND lastActivePopup_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool ended_ = false;
    bool closing_ = false;
    bool inputEnabled_ = true;
    bool painting_ = false;
    bool showWithOwner_ = false;  // shown as soon as its owner is
    bool controlsBuilt_ = false;  // all the template's controls are made
    QPoint offsetFromOwner_;      // where, from the owner's top-left corner
    QRegion paintRegion_;
    LRESULT result_ = 0;
};

DialogWindow* FindDialog(HWND window);

// Creates a dialog from its template, sends WM_INITDIALOG and shows it when the template says
// so. nullptr when there is no such template.
HWND CreateDialogFromTemplate(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);

}  // namespace stipendo::platform
