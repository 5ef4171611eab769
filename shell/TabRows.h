#pragma once

#include "ControlDecl.h"
#include "ControlTree.h"

#include <QWidget>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvix {

// A member of a tab's Controls with its object name, both from one spelling (KORVIX_CTL). A
// member left null names a row that no code binds.
template <class Controls, class T> struct Bound {
    T Controls::*member;
    const char* name;
};

// KORVIX_CTL(C, txtUName): the member &C::txtUName named "txtUName"; a misspelt name does not
// compile. KORVIX_NAME(C, txtUName): the name alone, checked the same way (a buddy).
#define KORVIX_CTL(Controls, m) (::korvix::Bound<Controls, decltype(Controls::m)>{&Controls::m, #m})
#define KORVIX_NAME(Controls, m) (static_cast<void>(&Controls::m), std::string(#m))

// A tab's rows of the control table, each named once. A row that the tab's code works with is
// bound to a typed member of Controls (a struct of pointers), so the code reaches it as
// controls.txtUName and a misspelt name does not compile.
template <class Controls> class TabRows {
public:
    explicit TabRows(std::string page) : m_page(std::move(page)) {}

    const std::string& Page() const { return m_page; }

    // A row that no code of the tab touches (a frame, most labels).
    ControlDecl& Add(ControlDecl decl) {
        m_rows.push_back(std::move(decl));
        return m_rows.back();
    }

    // A row bound to a member, named after it.
    template <class W>
    ControlDecl& Add(Bound<Controls, W*> bound, ControlKind kind, std::string container, int left,
                     int top, int width, int height, std::string caption = {},
                     std::string toolTip = {}) {
        ControlDecl decl = Ctl(bound.name, kind, std::move(container), left, top, width, height,
                               std::move(caption), std::move(toolTip));
        if (W* Controls::*member = bound.member) {
            m_binds.push_back(
                {decl.name, [member](Controls& c, QWidget* w) { c.*member = Cast<W>(w); }});
        }
        return Add(std::move(decl));
    }

    // Members 0..N-1 of a swatch grid, two rows of eight, bound to an array member.
    template <class W, std::size_t N>
    void AddGrid(Bound<Controls, std::array<W*, N>> bound, const std::string& container,
                 int columnStep, int rowStep, int width, int height, const char* toolTipPrefix,
                 unsigned settings, ControlDecl::Swatch swatch) {
        const char* array = bound.name;
        const auto member = bound.member;
        for (int n = 0; n < int(N); ++n) {
            ControlDecl d =
                Ctl(std::string(array) + "(" + std::to_string(n) + ")", ControlKind::PictureBox,
                    container, 120 + columnStep * (n % 8), 240 + rowStep * (n / 8), width, height,
                    "", toolTipPrefix != nullptr ? toolTipPrefix + std::to_string(n) : "")
                    .With(settings);
            d.index = n;
            d.swatch = swatch;
            m_binds.push_back({d.name, [member, n](Controls& c, QWidget* w) {
                                   (c.*member)[std::size_t(n)] = Cast<W>(w);
                               }});
            Add(std::move(d));
        }
    }

    std::vector<ControlDecl> Declarations() && { return std::move(m_rows); }

    // The bound members, from the controls built from these rows.
    Controls Bind(const ControlTree& tree) const {
        Controls c{};
        for (const auto& [name, bind] : m_binds) {
            bind(c, tree.Find(QString::fromStdString(name)));
        }
        return c;
    }

    static ControlDecl Ctl(std::string name, ControlKind kind, std::string container, int left,
                           int top, int width, int height, std::string caption = {},
                           std::string toolTip = {}) {
        return ControlDecl{.name = std::move(name),
                           .kind = kind,
                           .container = std::move(container),
                           .left = left,
                           .top = top,
                           .width = width,
                           .height = height,
                           .caption = std::move(caption),
                           .toolTip = std::move(toolTip)};
    }

private:
    template <class W> static W* Cast(QWidget* w) {
        auto* typed = qobject_cast<W*>(w);
        if (typed == nullptr) {
            throw std::logic_error("a bound control is missing or of another kind: " +
                                   (w != nullptr ? w->objectName().toStdString() : "?"));
        }
        return typed;
    }

    std::string m_page;
    std::vector<ControlDecl> m_rows;
    std::vector<std::pair<std::string, std::function<void(Controls&, QWidget*)>>> m_binds;
};

} // namespace korvix
