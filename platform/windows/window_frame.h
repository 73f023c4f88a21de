// The frame of a top-level window, drawn by the program itself: a raised border and, where the
// window has one, a caption bar with its title and the buttons its style allows. The window
// system is asked for no decorations of its own, so every window looks and behaves the same
// under any window manager and under none: the About box shows a caption alone everywhere, and
// no window offers a button that does nothing.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace stipendo::platform {

struct FrameStyle {
    bool border = true;              // the raised border (a dialog frame)
    bool caption = false;            // a caption bar with the window's title
    bool systemMenu = false;         // the window's icon at the left of the caption opens its system menu
    bool minimize = false;           // a minimise button (only where something can restore the window)
    bool close = false;              // a close button
    bool resizable = false;          // the border's edges and corners resize the window
    bool activateWhenShown = false;  // the window takes the activation each time it is shown
};

// What the frame's buttons ask of the window. Unset actions fall back to the window system's
// own: minimise the window, close it.
struct FrameActions {
    std::function<void(const QPoint& globalPosition)> systemMenu;
    std::function<void()> minimize;
    std::function<void()> close;
    // While this answers false the frame takes no clicks (a disabled dialog).
    std::function<bool()> acceptsInput;
};

class WindowFrame : public QObject {
public:
    // Frames `window`, a top-level widget not yet shown. The frame lives as long as the window.
    WindowFrame(QWidget* window, const FrameStyle& style, FrameActions actions = {});

    // How far the frame reaches into the window on each side: the client area starts inside.
    QMargins margins() const { return margins_; }
    // Where the system menu opens from the keyboard: below the window's icon in the caption
    // (the window's top-left corner where it has no caption), in global coordinates.
    QPoint systemMenuPosition() const;
    const FrameStyle& style() const { return style_; }

    // The frame of a window, or nullptr when it has none.
    static WindowFrame* Of(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();

    QPointer<QWidget> window_;
    FrameStyle style_;
    QMargins margins_;
    QWidget* caption_ = nullptr;
    QWidget* edges_[4] = {};
};

// Frames a dialog of the window system's own kind (a message box, the Print dialog, the help
// window): a caption with its title and a close button, and resizable edges when asked.
void FrameStandardWindow(QWidget* window, bool resizable);

// The window flags that keep a top-level window above every other window: a window the window
// manager leaves to the program on X (the manager would raise a window the user works in above
// it), a pop-up over its owner on Wayland (where a client has no say in how its windows stack,
// but a pop-up always stands over its parent).
Qt::WindowFlags TopmostWindowFlags(const QWidget* window);

// Whether the window is a pop-up that can be shown only once its owner is on the screen.
bool ShowsWithOwner(const QWidget* window);

// Whether a window manager looks after the windows: it is what can restore a minimised one.
// The offscreen and other platforms without such a notion count as having one.
bool WindowManagerPresent();

// Activates a top-level window again after a box it was waiting for has closed, and gives the
// focus back to `control` (when it still belongs to that window and can take it) or else to the
// control of the window that had it last. With no window manager nothing else would.
void ReturnActivation(QWidget* window, QWidget* control);

}  // namespace stipendo::platform
