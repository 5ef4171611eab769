#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace korvix {

// One of a style's standard icons, fetched from the style the first time it is needed.
class DeferredStyleIconEngine : public QIconEngine {
public:
    // The option is copied as a plain QStyleOption: direction and state are what a standard
    // icon depends on.
    DeferredStyleIconEngine(const QStyle* style, QStyle::StandardPixmap which,
                            const QStyleOption* option, const QWidget* widget);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    const QIcon& Icon();

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace korvix
