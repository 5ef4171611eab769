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

    // A row bound to a member.
    template <class W> ControlDecl& Add(W* Controls::*member, ControlDecl decl) {
        m_binds.push_back(
            {decl.name, [member](Controls& c, QWidget* w) { c.*member = Cast<W>(w); }});
        return Add(std::move(decl));
    }

    // Members 0..N-1 of a swatch grid, two rows of eight, bound to an array member.
    template <class W, std::size_t N>
    void AddGrid(std::array<W*, N> Controls::*member, const char* array,
                 const std::string& container, int columnStep, int rowStep, int width, int height,
                 const char* toolTipPrefix, unsigned settings) {
        for (int n = 0; n < int(N); ++n) {
            ControlDecl d =
                Ctl(std::string(array) + "(" + std::to_string(n) + ")", ControlKind::PictureBox,
                    container, 120 + columnStep * (n % 8), 240 + rowStep * (n / 8), width, height,
                    "", toolTipPrefix != nullptr ? toolTipPrefix + std::to_string(n) : "")
                    .With(settings);
            d.index = n;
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
