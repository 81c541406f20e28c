/*
 * Turns a Picture into the text of an SVG document. to_svg writes the header and a background
 * rectangle, then hands the shapes in list order to SvgWriter, whose overloads append to the same
 * stream. That order matters, because SVG paints later elements over earlier ones.
 */
#include "app/chart.hpp"

#include <cstdio>
#include <sstream>

namespace app::chart {

namespace {

std::string hex(Color c) {
    // Room for '#', six digits and the terminator. A channel is one byte, so it fills exactly two
    // digits: 255, 128, 0 gives #ff8000.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

// Works one character at a time on the source, so the & of an added entity is not escaped again:
// "a<b" becomes "a&lt;b".
std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// Holds the stream by reference, so the stream must outlive the writer.
struct SvgWriter {
    std::ostringstream& out;
    void operator()(const Rect& r) const {
        out << "<rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h
            << "\" fill=\"" << hex(r.fill) << '"';
        // Left out at full opacity, which is SVG's default.
        if (r.opacity < 1.0f) out << " fill-opacity=\"" << r.opacity << '"';
        out << "/>\n";
    }
    void operator()(const Line& l) const {
        out << "<polyline fill=\"none\" stroke=\"" << hex(l.color) << "\" stroke-width=\"" << l.width
            << "\" stroke-linejoin=\"round\"";
        // Dashes grow with the stroke: a width of 2 gives 8 on and 6 off.
        if (l.dashed) out << " stroke-dasharray=\"" << 4 * l.width << ' ' << 3 * l.width << '"';
        out << " points=\"";
        for (const auto& p : l.points) out << p[0] << ',' << p[1] << ' ';
        out << "\"/>\n";
    }
    void operator()(const Text& t) const {
        const char* anchor = t.anchor == Anchor::middle ? "middle" : t.anchor == Anchor::end ? "end" : "start";
        out << "<text x=\"" << t.x << "\" y=\"" << t.y << "\" font-size=\"" << t.size << "\" fill=\"" << hex(t.color)
            << "\" text-anchor=\"" << anchor << '"' << (t.bold ? " font-weight=\"bold\"" : "") << '>'
            << escaped(t.text) << "</text>\n";
    }
};

}  // namespace

std::string to_svg(const Picture& picture) {
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << picture.width << "\" height=\"" << picture.height
        << "\" viewBox=\"0 0 " << picture.width << ' ' << picture.height
        << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"" << hex(picture.background) << "\"/>\n";
    const SvgWriter write{out};
    for (const Shape& s : picture.shapes) {
        // Only the member that kind names is read; the other two may hold defaults.
        switch (s.kind) {
            case Shape::Kind::rect: write(s.rect); break;
            case Shape::Kind::line: write(s.line); break;
            case Shape::Kind::text: write(s.text); break;
        }
    }
    out << "</svg>\n";
    return out.str();
}

}  // namespace app::chart
