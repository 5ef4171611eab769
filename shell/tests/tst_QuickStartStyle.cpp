#include "QuickStartStyle.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace korvix;

namespace {

// Counts how often the overflow button's icon is fetched from it.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton) {
            ++fetches;
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
    mutable int fetches = 0;
};

void UseStyle(QWidget& w, QStyle* style) {
    w.setStyle(style);
    for (QWidget* child : w.findChildren<QWidget*>()) {
        child->setStyle(style);
    }
}

QImage Render(QWidget& w, QStyle* style) {
    UseStyle(w, style);
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A titled frame holding opaque children, tall enough that its rows are many spans.
std::unique_ptr<QGroupBox> TallFrame(const QString& title) {
    auto box = std::make_unique<QGroupBox>(title);
    box->resize(240, 300);
    for (int i = 0; i < 6; ++i) {
        auto* child = new QLabel(QStringLiteral("x"), box.get());
        child->setAutoFillBackground(true);
        child->setGeometry(20 + (i % 3) * 70, 40 + (i / 3) * 120, 40, 100);
    }
    return box;
}

// Shown, so that the pane has its full height.
std::unique_ptr<QTabWidget> TallTabs(QStyle* style) {
    auto tabs = std::make_unique<QTabWidget>();
    tabs->addTab(new QWidget, QStringLiteral("One"));
    tabs->addTab(new QWidget, QStringLiteral("Two"));
    tabs->resize(400, 420);
    UseStyle(*tabs, style);
    tabs->show();
    if (!QTest::qWaitForWindowExposed(tabs.get()) || tabs->currentWidget()->height() < 300) {
        return nullptr;
    }
    return tabs;
}

int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

class tst_QuickStartStyle : public QObject {
    Q_OBJECT

private slots:
    // First, while the process has painted nothing and so started no worker threads.
    void paintingTheFramesStartsNoThreads();
    void frameLooksAsThePlatformDrawsIt_data();
    void frameLooksAsThePlatformDrawsIt();
    void tabPaneIsUnchanged();
    void otherPlatformStylesDrawTheirOwnFrames();
    void overflowIconIsFetchedWhenFirstUsed();
};

void tst_QuickStartStyle::paintingTheFramesStartsNoThreads() {
    if (!QDir(QStringLiteral("/proc/self/task")).exists()) {
        QSKIP("needs /proc to count threads");
    }
    QuickStartStyle quick(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const int before = ThreadCount();
    auto frame = TallFrame(QStringLiteral("Colours"));
    auto tabs = TallTabs(&quick);
    QVERIFY(tabs != nullptr);
    Render(*frame, &quick);
    Render(*tabs, &quick);
    QCOMPARE(ThreadCount(), before);

    // The same paint in the platform style does start them; were it not to, this check would
    // have nothing left to guard.
    Render(*frame, fusion.get());
    Render(*tabs, fusion.get());
    if (ThreadCount() == before) {
        QSKIP("the raster engine no longer blends on worker threads");
    }
}

void tst_QuickStartStyle::frameLooksAsThePlatformDrawsIt_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("titled") << QStringLiteral("UI Colors") << false;
    QTest::newRow("untitled") << QString() << false;
    QTest::newRow("checkable without title") << QString() << true;
}

// Within rounding everywhere, and within a few levels at the four rounded corners.
void tst_QuickStartStyle::frameLooksAsThePlatformDrawsIt() {
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    auto frame = TallFrame(title);
    frame->setCheckable(checkable);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QuickStartStyle quick(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage expected = Render(*frame, fusion.get());
    const QImage actual = Render(*frame, &quick);
    QCOMPARE(actual.size(), expected.size());
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                    std::abs(qBlue(a) - qBlue(e))});
            differing += d > 2 ? 1 : 0;
            largest = std::max(largest, d);
        }
    }
    QVERIFY2(largest <= 16, qPrintable(QStringLiteral("largest difference %1").arg(largest)));
    QVERIFY2(differing <= 4 * 8, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

void tst_QuickStartStyle::tabPaneIsUnchanged() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QuickStartStyle quick(QStyleFactory::create(QStringLiteral("Fusion")));
    auto tabs = TallTabs(fusion.get());
    QVERIFY(tabs != nullptr);
    QCOMPARE(Render(*tabs, &quick), Render(*tabs, fusion.get()));
}

// The frames drawn here are the Fusion style's; any other style keeps its own look.
void tst_QuickStartStyle::otherPlatformStylesDrawTheirOwnFrames() {
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    if (!windows) {
        QSKIP("no Windows style in this Qt");
    }
    QuickStartStyle quick(QStyleFactory::create(QStringLiteral("Windows")));
    auto frame = TallFrame(QStringLiteral("UI Colors"));
    QCOMPARE(Render(*frame, &quick), Render(*frame, windows.get()));
    auto tabs = TallTabs(windows.get());
    QVERIFY(tabs != nullptr);
    QCOMPARE(Render(*tabs, &quick), Render(*tabs, windows.get()));
}

void tst_QuickStartStyle::overflowIconIsFetchedWhenFirstUsed() {
    auto* counting = new CountingStyle;
    QApplication::setStyle(new QuickStartStyle(counting));
    {
        QMenuBar bar;
        auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow != nullptr);
        QVERIFY(!overflow->icon().isNull());
        QCOMPARE(counting->fetches, 0);

        const QImage shown = overflow->icon().pixmap(16).toImage();
        QCOMPARE(counting->fetches, 1);
        overflow->icon().pixmap(32);
        QCOMPARE(counting->fetches, 1);

        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QCOMPARE(
            shown,
            fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

QTEST_MAIN(tst_QuickStartStyle)
#include "tst_QuickStartStyle.moc"
