/*
 * Checks that QuickStartStyle draws group boxes and tab panes pixel for pixel as the style it
 * wraps, for both Fusion and Windows. It also checks that the menu bar's overflow icon is taken
 * from the wrapped style only when it is first drawn, and only once. CountingStyle counts those
 * requests, and Render restyles a widget tree before grabbing it. The second test installs the
 * style for the whole application and puts Fusion back at the end.
 */
#include "QuickStartStyle.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace korvix;

namespace {

// Counts how often the overflow button's icon is fetched from it.
class CountingStyle : public QProxyStyle {
public:
    // Fusion is wrapped so that the counted icon can later be compared with a plain Fusion style's
    // icon.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton) {
            ++fetches;
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // Mutable because standardIcon is const; the test reads it after each draw.
    mutable int fetches = 0;
};

void UseStyle(QWidget& w, QStyle* style) {
    w.setStyle(style);
    // QWidget::setStyle does not reach existing children, so each child is set by hand, such as
    // the tab bar inside a QTabWidget.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        child->setStyle(style);
    }
}

QImage Render(QWidget& w, QStyle* style) {
    UseStyle(w, style);
    // Both grabs get one format, so QCOMPARE compares pixels and not formats.
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class tst_QuickStartStyle : public QObject {
    Q_OBJECT

private slots:
    void framesAndPanesLookAsTheBaseStyleDrawsThem_data();
    void framesAndPanesLookAsTheBaseStyleDrawsThem();
    void overflowIconIsFetchedWhenFirstUsed();
};

void tst_QuickStartStyle::framesAndPanesLookAsTheBaseStyleDrawsThem_data() {
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << QStringLiteral("Fusion");
    QTest::newRow("Windows") << QStringLiteral("Windows");
}

// Nothing of the drawing is ours: a titled frame and a tab pane are the base style's pixels.
void tst_QuickStartStyle::framesAndPanesLookAsTheBaseStyleDrawsThem() {
    QFETCH(QString, style);
    // QStyleFactory::create returns null for a key this platform lacks, so the row fails here and
    // names the missing style.
    QVERIFY2(QStyleFactory::keys().contains(style, Qt::CaseInsensitive), qPrintable(style));
    std::unique_ptr<QStyle> base(QStyleFactory::create(style));
    QuickStartStyle quick(QStyleFactory::create(style));
    QGroupBox frame(QStringLiteral("UI Colors"));
    frame.resize(240, 300);
    QCOMPARE(Render(frame, &quick), Render(frame, base.get()));
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("One"));
    tabs.addTab(new QWidget, QStringLiteral("Two"));
    tabs.resize(400, 420);
    QCOMPARE(Render(tabs, &quick), Render(tabs, base.get()));
}

void tst_QuickStartStyle::overflowIconIsFetchedWhenFirstUsed() {
    auto* counting = new CountingStyle;
    QApplication::setStyle(new QuickStartStyle(counting));
    {
        QMenuBar bar;
        auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow != nullptr);
        QVERIFY(!overflow->icon().isNull());
        // The button already has a non-null icon, yet the wrapped style has not been asked for it.
        QCOMPARE(counting->fetches, 0);

        const QImage shown = overflow->icon().pixmap(16).toImage();
        QCOMPARE(counting->fetches, 1);
        // A second size reuses the icon already fetched, so the count stays at one.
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
