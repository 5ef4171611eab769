#include "ColorTableEditor.h"
#include "NoticeBar.h"
#include "QtDialogService.h"
#include "StartupOptionsEditor.h"
#include "UiTabEditor.h"
#include "WholeWindow.h"
#include "WindowHarness.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace korvix;

namespace {

// Counts what wakes a window manager: each change of the title or of its modified marker
// rewrites the window's properties on the X server.
class TitleWrites : public QObject {
public:
    explicit TitleWrites(QWidget& w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange) {
            ++count;
        }
        return false;
    }
};

} // namespace

// The window on a real X server with a window manager (tools/under-window-manager.sh), where a
// window that keeps rewriting its title keeps the window manager busy and its dialogs unseen,
// which the offscreen platform cannot show.
class tst_UnderWindowManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void idleWindowLeavesItsTitleAlone();
    void messageBoxIsShownAfterIdling();
    void noticeBarTakesRoomOfItsOwn();

private:
    struct Session {
        Session() : h("v15") { ShowWholeWindow(h, WindowHarness::SampleIni()); }
        WindowHarness h;
    };
};

void tst_UnderWindowManager::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("needs an X server: run under tools/under-window-manager.sh");
    }
    QApplication::setQuitOnLastWindowClosed(false);
}

// Left alone, the window changes neither its title nor its marker; a change of the state makes
// one write, a second edit none.
void tst_UnderWindowManager::idleWindowLeavesItsTitleAlone() {
    Session s;
    frmMain& w = s.h.Window();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const TitleWrites writes(w);

    QTest::qWait(3000);
    QCOMPARE(writes.count, 0);

    w.Document().Edit([](Globals& g) { g.MaxSteps = 600; });
    w.Document().Edit([](Globals& g) { g.MaxSteps = 700; });
    QTest::qWait(500);
    QCOMPARE(writes.count, 1);
    QVERIFY(w.isWindowModified());
}

// After the window has sat idle, a message box is mapped and takes the focus, as the user must
// see it to answer it.
void tst_UnderWindowManager::messageBoxIsShownAfterIdling() {
    Session s;
    frmMain& w = s.h.Window();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::qWait(3000);

    bool exposed = false;
    bool active = false;
    QTimer::singleShot(0, &w, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            return;
        }
        exposed = QTest::qWaitForWindowExposed(box);
        active = QTest::qWaitForWindowActive(box);
        box->close();
    });
    QtDialogService dialogs;
    dialogs.MessageBox(&w, QStringLiteral("Shown?"), QStringLiteral("Korvix Configuration Tool"),
                       DialogService::Buttons::Ok, DialogService::Answer::Ok,
                       DialogService::Icon::Information);

    QVERIFY(exposed);
    QVERIFY(active);
}

// The notice bar adds its height to the window and moves nothing inside the client area.
void tst_UnderWindowManager::noticeBarTakesRoomOfItsOwn() {
    Session s;
    frmMain& w = s.h.Window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize before = w.size();
    const QSize client = w.centralWidget()->size();
    w.Document().MarkDirty();

    // Another program writes the file.
    WindowHarness::Write(s.h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni() + ";\r\n");
    QTRY_VERIFY(w.Notice()->isVisible());

    QTRY_VERIFY(w.height() > before.height());
    QCOMPARE(w.width(), before.width());
    QCOMPARE(w.centralWidget()->size(), client);
    QVERIFY(w.Notice()->geometry().height() > 0);
    const QPoint noticeBottom = w.Notice()->mapTo(&w, QPoint(0, w.Notice()->height()));
    QVERIFY(w.centralWidget()->geometry().top() >= noticeBottom.y());

    w.Notice()->Button(QStringLiteral("Reload"))->click();
    QTRY_COMPARE(w.size(), before);
}

QTEST_MAIN(tst_UnderWindowManager)
#include "tst_UnderWindowManager.moc"
