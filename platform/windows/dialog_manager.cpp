#include "platform/windows/dialog_manager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "platform/drawing/gdi_objects.h"
#include "platform/handles.h"
#include "platform/resources/resources.h"
#include "platform/window_system.h"
#include "platform/windows/controls.h"
#include "platform/windows/system_menu.h"
#include "platform/windows/window_frame.h"
#include "platform/windows/window_services.h"

namespace stipendo::platform {
namespace {

Qt::WindowFlags WindowFlagsFor(DWORD style, bool owned) {
    // An overlapped window without owner is an application window of its own (task bar entry);
    // pop-ups and owned windows are dialogs over their owner. The dialog manager draws every
    // frame and caption itself (window_frame.h).
    return (!(style & WS_POPUP) && !owned) ? Qt::Window : Qt::Dialog;
}

// The frame a template's styles describe: a caption bar with its buttons for WS_CAPTION, a
// dialog frame for a captionless pop-up with WS_DLGFRAME or DS_MODALFRAME.
FrameStyle FrameStyleFor(DWORD style) {
    FrameStyle frame;
    frame.caption = (style & WS_CAPTION) == WS_CAPTION;
    frame.border = frame.caption || (style & (WS_DLGFRAME | DS_MODALFRAME)) != 0;
    frame.systemMenu = frame.caption && (style & WS_SYSMENU);
    frame.close = frame.caption && (style & WS_SYSMENU);  // Close is an entry of the system menu
    frame.minimize = frame.caption && (style & WS_MINIMIZEBOX);
    frame.resizable = (style & WS_THICKFRAME) != 0;
    return frame;
}

// A dialog without a FONT line uses the system font, which is bold.
LOGFONT SystemFontDescription() {
    const QFont font = QApplication::font();
    const int points = font.pointSize() > 0 ? font.pointSize() : 10;
    return DialogFontDescription(font.family().toStdString(), points);
}

bool IsInputEvent(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        default: return false;
    }
}

// The window system is in place as soon as the program can make windows: the program's
// dialogs are made here.
[[maybe_unused]] const bool kWindowSystemInPlace = [] {
    UseWindowSystem();
    return true;
}();

}  // namespace

void UseWindowSystem() {
    WindowSystem& system = TheWindowSystem();
    system.messageBox = WindowMessageBox;
    system.queueContext = QueueContext;
}

namespace testing {
void UseWindowSystem() { platform::UseWindowSystem(); }
}  // namespace testing

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure,
                           QWidget* ownerWidget)
    : QDialog(ownerWidget, WindowFlagsFor(dialogTemplate.style, ownerWidget != nullptr)),
      instance_(instance),
      owner_(owner),
      procedure_(procedure),
      style_(dialogTemplate.style),
      className_(QString::fromStdString(dialogTemplate.className)) {
    setModal(false);
    setSizeGripEnabled(false);
    setWindowTitle(QString::fromStdString(dialogTemplate.caption));

    const LOGFONT description = (style_ & DS_SETFONT) && dialogTemplate.fontPointSize > 0
                                    ? DialogFontDescription(dialogTemplate.fontFace, dialogTemplate.fontPointSize)
                                    : SystemFontDescription();
    font_ = CreateFontIndirect(&description);
    setDialogFont(font_);

    FrameActions actions;
    actions.systemMenu = [this](const QPoint& position) { showSystemMenu(position); };
    actions.minimize = [this] { send(WM_SYSCOMMAND, SC_MINIMIZE, 0); };
    actions.close = [this] { send(WM_SYSCOMMAND, SC_CLOSE, 0); };
    actions.acceptsInput = [this] { return inputEnabled_; };
    frame_ = new WindowFrame(this, FrameStyleFor(style_), std::move(actions));

    handle_ = RegisterWindow(this, this, 0, owner);
    if (const auto* keys = ProgramResources().findAccelerators(dialogTemplate.name)) accelerators_ = *keys;
    buildControls(dialogTemplate);
    controlsBuilt_ = true;
    arrangeControls();
    const QMargins margins = frame_->margins();
    setFixedSize(unitsToPixelsX(dialogTemplate.width) + margins.left() + margins.right(),
                 unitsToPixelsY(dialogTemplate.height) + margins.top() + margins.bottom());

    // The template position is relative to the owner's client area, or to the screen.
    QPoint origin;
    if (ownerWidget) origin = ownerWidget->mapToGlobal(QPoint(0, 0));
    move(origin + QPoint(unitsToPixelsX(dialogTemplate.x), unitsToPixelsY(dialogTemplate.y)));

    if (const HICON icon = ClassIcon(className_.toStdString())) {
        if (const IconObject* object = FindObjectOf<IconObject>(AsObject(icon))) setWindowIcon(object->icon);
    }
    installEventFilter(this);
}

DialogWindow::~DialogWindow() {
    UnregisterWindow(handle_);
    DeleteObject(AsObject(font_));
}

void DialogWindow::setDialogFont(HFONT font) {
    if (const FontObject* object = FindFont(font)) {
        setFont(object->font);
        const QFontMetrics metrics(object->font);
        // The average width of the alphabet, rounded as the classic dialog manager rounds it.
        const int alphabet =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        baseUnitX_ = (alphabet / 26 + 1) / 2;
        baseUnitY_ = metrics.height();
    }
    font_ = font;
}

QPoint DialogWindow::clientOrigin() const {
    return frame_ ? QPoint(frame_->margins().left(), frame_->margins().top()) : QPoint();
}

int DialogWindow::unitsToPixelsX(int units) const { return (units * baseUnitX_ + 2) / 4; }
int DialogWindow::unitsToPixelsY(int units) const { return (units * baseUnitY_ + 4) / 8; }

void DialogWindow::buildControls(const DialogTemplate& dialogTemplate) {
    QWidget* previousFocusable = nullptr;
    QLabel* pendingMnemonic = nullptr;  // a label whose mnemonic names the next control
    QLabel* pendingLabel = nullptr;     // the text just before a control: its label
    const ControlTemplate* previousControl = nullptr;
    QLabel* previousLabel = nullptr;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControlWidget(this, control);
        if (widget == nullptr) continue;
        controls_.emplace_back(control.id, widget);
        RegisterWindow(widget, this, control.id, handle_);
        ControlMessage(widget, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
        PlaceControl(widget, QRect(QPoint(unitsToPixelsX(control.x), unitsToPixelsY(control.y)) + clientOrigin(),
                                   QSize(unitsToPixelsX(control.width), unitsToPixelsY(control.height))));
        widget->installEventFilter(this);
        if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget))
            scrollArea->viewport()->installEventFilter(this);

        auto* label = qobject_cast<QLabel*>(widget);
        if (widget->focusPolicy() != Qt::NoFocus) {
            // The label before a control names it, to the keyboard (its mnemonic) and to a
            // screen reader (its label): a column header names the list below it.
            if (pendingMnemonic) {
                pendingMnemonic->setBuddy(widget);
            } else if (pendingLabel) {
                pendingLabel->setBuddy(widget);
            }
            pendingMnemonic = nullptr;
            pendingLabel = nullptr;
        }
        if (label) {
            pendingLabel = label;
            if (!(control.style & SS_NOPREFIX) && control.text.find('&') != std::string::npos) pendingMnemonic = label;
            // Texts that touch on one line read as one phrase: "42" + "% Complete".
            if (previousLabel && previousControl->y == control.y && previousControl->height == control.height &&
                previousControl->x + previousControl->width == control.x) {
                JoinPhrase(previousLabel, label);
            }
        }
        previousControl = &control;
        previousLabel = label;
        if (widget->focusPolicy() == Qt::StrongFocus) {
            if (previousFocusable) QWidget::setTabOrder(previousFocusable, widget);
            previousFocusable = widget;
        }
    }
    // A mnemonic with no control after it has nothing to move to: show the text plainly.
    if (pendingMnemonic) pendingMnemonic->setText(pendingMnemonic->text().remove(QLatin1Char('&')));
}

QWidget* DialogWindow::control(int id) const {
    for (const auto& [controlId, widget] : controls_) {
        if (controlId == id) return widget;
    }
    return nullptr;
}

HWND DialogWindow::controlHandle(int id) const { return HandleOfWidget(control(id)); }

LRESULT DialogWindow::send(UINT message, WPARAM wParam, LPARAM lParam) {
    const QPointer<DialogWindow> alive(this);
    const LRESULT answer = procedure_ ? procedure_(handle_, message, wParam, lParam) : FALSE;
    if (!alive || FindWindowRecord(handle_) == nullptr) return answer;
    if (message == WM_CTLCOLOR || message == WM_INITDIALOG || answer != FALSE) return answer;
    return defaultMessage(message, wParam, lParam);
}

LRESULT DialogWindow::defaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // A dialog closes through its procedure: the window system's close is its Cancel.
            send(WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: send(WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE:
                    if (WindowManagerPresent()) showMinimized();  // otherwise nothing could restore it
                    break;
                case SC_RESTORE: showNormal(); break;
                case SC_MOVE:
                    if (windowHandle()) windowHandle()->startSystemMove();
                    break;
                default: break;
            }
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
        case WM_SETFONT: setDialogFont(reinterpret_cast<HFONT>(wParam)); return 0;
        case WM_GETTEXT: {
            const QByteArray title = windowTitle().toUtf8();
            return static_cast<LRESULT>(
                CopyText(std::string_view(title.constData(), static_cast<std::size_t>(title.size())),
                         reinterpret_cast<char*>(lParam), static_cast<std::size_t>(wParam)));
        }
        case WM_SETTEXT: setWindowTitle(QString::fromUtf8(reinterpret_cast<const char*>(lParam))); return TRUE;
        default: return 0;
    }
}

void DialogWindow::notify(int id, UINT code) {
    if (!inputEnabled_) return;
    send(WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(0, static_cast<WORD>(code)));
}

void DialogWindow::focusFirstTabStop() {
    for (const auto& [id, widget] : controls_) {
        if (widget->focusPolicy() == Qt::StrongFocus && widget->isEnabled() && !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            // A field that gets the first focus has its text selected, so typing replaces it,
            // also when the window is activated only afterwards.
            if (auto* field = qobject_cast<QLineEdit*>(widget)) field->selectAll();
            return;
        }
    }
}

void DialogWindow::applyControlColors() {
    const auto brushColor = [this](HWND target, UINT kind) -> std::optional<QColor> {
        const LRESULT brush = send(WM_CTLCOLOR, reinterpret_cast<WPARAM>(target), static_cast<LPARAM>(kind));
        if (const BrushObject* object = FindObjectOf<BrushObject>(reinterpret_cast<HGDIOBJ>(brush))) {
            return object->color;
        }
        return std::nullopt;
    };
    // Only colours that differ are set: a palette change repolishes the widget.
    if (const auto color = brushColor(handle_, CTLCOLOR_DLG); color && palette().color(QPalette::Window) != *color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, *color);
        setPalette(palette);
    }
    for (const auto& [id, widget] : controls_) {
        const UINT kind = ControlColorKind(widget);
        const auto color = brushColor(HandleOfWidget(widget), kind);
        if (!color) continue;
        // A push button's brush is its face; a check box's, like a static's, its background.
        const bool face = kind == CTLCOLOR_BTN && qobject_cast<QPushButton*>(widget);
        const QPalette::ColorRole role = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX ? QPalette::Base
                                         : face                                            ? QPalette::Button
                                                                                           : QPalette::Window;
        if (widget->palette().color(role) == *color) continue;
        QPalette palette = widget->palette();
        palette.setColor(role, *color);
        widget->setPalette(palette);
    }
}

void DialogWindow::runModal() {
    if (ended_) return;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void DialogWindow::endModal(LRESULT result) {
    ended_ = true;
    result_ = result;
    closing_ = true;
    hide();
    if (loop_) loop_->quit();
}

SystemMenu* DialogWindow::systemMenu(bool create) {
    if (!systemMenu_ && create && hasSystemMenu()) systemMenu_ = std::make_unique<SystemMenu>();
    return systemMenu_.get();
}

void DialogWindow::resetSystemMenu() {
    if (systemMenu_) systemMenu_->reset();
}

bool DialogWindow::hasSystemMenu() const { return (style_ & WS_SYSMENU) != 0; }

void DialogWindow::arrangeControls() {
    if (controlsBuilt_) ArrangeControls(this, controls_);
}

void DialogWindow::setVisible(bool visible) {
    // A pop-up stands over its owner, which must be on the screen first.
    // Its place is kept relative to the owner's: a Wayland compositor places the owner itself.
    const bool wasWaiting = showWithOwner_;
    showWithOwner_ = visible && ShowsWithOwner(this) && !parentWidget()->isVisible();
    if (showWithOwner_) {
        offsetFromOwner_ = pos() - parentWidget()->pos();
        return;
    }
    if (visible && wasWaiting) {
        // The owner's window knows where the compositor let it be (its own origin, for Qt).
        const QWindow* owner = parentWidget()->windowHandle();
        move((owner ? owner->position() : parentWidget()->pos()) + offsetFromOwner_);
    }
    const bool hidingPopup = !visible && isVisible() && ShowsWithOwner(this);
    QDialog::setVisible(visible);
    // The owner draws itself again where the pop-up stood: a compositor may not, after a
    // pop-up it did not dismiss itself.
    if (hidingPopup) {
        QWidget* owner = parentWidget()->window();
        owner->update();
        for (QWidget* child : owner->findChildren<QWidget*>()) child->update();
    }
}

void DialogWindow::showSystemMenu(const QPoint& globalPosition) {
    SystemMenu* menu = systemMenu(true);
    if (menu == nullptr) return;
    const QPointer<DialogWindow> alive(this);
    send(WM_INITMENU, reinterpret_cast<WPARAM>(menu->handle()), 0);
    if (!alive) return;
    QMenu* shown = menu->buildMenu(this, isMinimized());
    shown->setObjectName(QStringLiteral("systemMenu"));
    QAction* chosen = shown->exec(globalPosition);
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    delete shown;
    if (alive && id != 0) send(WM_SYSCOMMAND, id, 0);
}

QPushButton* DialogWindow::defaultButton() const {
    for (const auto& [id, widget] : controls_) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (button && button->isDefault()) return button;
    }
    return nullptr;
}

bool DialogWindow::handleAccelerator(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key < Qt::Key_A || key > Qt::Key_Z || (modifiers != Qt::ControlModifier && modifiers != Qt::NoModifier))
        return false;
    // An edit field keeps the keys it edits with: Ctrl+C there copies its own selection.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
        (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
         event->matches(QKeySequence::Paste) || event->matches(QKeySequence::SelectAll) ||
         event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) || modifiers == Qt::NoModifier)) {
        return false;
    }
    for (const Accelerator& accelerator : accelerators_) {
        if (accelerator.key - 'A' == key - Qt::Key_A && accelerator.control == (modifiers == Qt::ControlModifier)) {
            send(WM_COMMAND, static_cast<WPARAM>(accelerator.id), MAKELPARAM(0, 1));  // 1: from an accelerator
            return true;
        }
    }
    return false;
}

bool DialogWindow::handleDialogKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (inputEnabled_ && handleAccelerator(event)) return true;
    // The system menu opens at the caption's icon from any control: Alt+Space, or where the
    // desktop keeps Alt+Space for its own window menu, Shift+F10 or the Menu key.
    const bool menuKey = (key == Qt::Key_Space && modifiers == Qt::AltModifier) ||
                         (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
                         (key == Qt::Key_Menu && modifiers == Qt::NoModifier);
    if (menuKey && hasSystemMenu()) {
        showSystemMenu(frame_->systemMenuPosition());
        return true;
    }
    if (key == Qt::Key_Space && modifiers == Qt::AltModifier) return true;
    if (key == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        if (hasSystemMenu()) send(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (modifiers != Qt::NoModifier) return false;
    if (key == Qt::Key_Escape) {
        send(WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses the focused push button, else the default one; without a default
        // button it is the OK command.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && focused->window() == this) {
            focused->click();
        } else if (QPushButton* button = defaultButton(); button && button->isEnabled()) {
            button->click();
        } else {
            send(WM_COMMAND, IDOK, 0);
        }
        return true;
    }
    return false;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!inputEnabled_ && IsInputEvent(event->type())) return true;
    if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible()) return false;
        return handleDialogKey(keyEvent);
    }
    if (event->type() == QEvent::ContextMenu && hasSystemMenu() &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        return true;  // the Menu key has opened the system menu already
    }
    if (event->type() == QEvent::ContextMenu && qobject_cast<QLabel*>(watched)) {
        // Static text is part of the background.
        if (hasSystemMenu()) showSystemMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!handleDialogKey(event)) QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    if (inputEnabled_ && hasSystemMenu()) send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (hasSystemMenu() && event->reason() != QContextMenuEvent::Keyboard) showSystemMenu(event->globalPos());
}

bool DialogWindow::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Show) {
        // Once this window is on the screen (right after its Show event), so are its pop-ups.
        for (const HWND handle : DialogHandles()) {
            DialogWindow* owned = FindDialog(handle);
            if (owned && owned->showWithOwner_ && owned->parentWidget() == this) {
                QMetaObject::invokeMethod(
                    owned,
                    [owned] {
                        if (owned->showWithOwner_) owned->setVisible(true);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        // Topmost windows stay above every other window, also where no window manager keeps
        // them there.
        for (const HWND handle : DialogHandles()) {
            DialogWindow* other = FindDialog(handle);
            if (other && other != this && other->isVisible() &&
                other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                other->raise();
            }
        }
    }
    return handled;
}

void DialogWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ThemeChange) {
        // The system colours changed: the procedure hears of it, and controls are repainted
        // with the brushes it answers now.
        send(WM_SYSCOLORCHANGE, 0, 0);
        applyControlColors();
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && owner_) {
        if (DialogWindow* ownerDialog = FindDialog(owner_)) ownerDialog->setLastActivePopup(handle_);
    }
    QDialog::changeEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The procedure paints the rest; BeginPaint clips it to the part to repaint.
    painting_ = true;
    paintRegion_ = event->region();
    send(WM_PAINT, 0, 0);
    painting_ = false;
}

DialogWindow* FindDialog(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record && record->isDialog() ? record->dialog : nullptr;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                              LPARAM initParam) {
    const DialogTemplate* dialogTemplate = ProgramResources().findDialog(ResourceKey(templateName));
    if (dialogTemplate == nullptr) return nullptr;

    QWidget* ownerWidget = nullptr;
    if (WindowRecord* ownerRecord = FindWindowRecord(owner)) ownerWidget = ownerRecord->widget->window();
    auto* dialog = new DialogWindow(*dialogTemplate, instance, ownerWidget ? owner : nullptr, procedure, ownerWidget);
    const HWND handle = dialog->handle();
    const QPointer<DialogWindow> alive(dialog);

    const LRESULT focusDefault = dialog->send(WM_INITDIALOG, 0, initParam);
    if (!alive || FindWindowRecord(handle) == nullptr) return nullptr;
    dialog->applyControlColors();
    if (focusDefault) dialog->focusFirstTabStop();
    if ((dialogTemplate->style & WS_VISIBLE) && !dialog->ended()) dialog->show();
    return handle;
}

}  // namespace stipendo::platform
