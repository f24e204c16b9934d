// The PostScript of EPS files as drawing programs write it, read for its paths: numbers,
// names, procedures and the definitions of a procset (/m {moveto} bind def, /l /lineto load
// def), the path operators (moveto, lineto, curveto and their relative forms, closepath,
// newpath, rectfill, rectstroke), painting (fill, eofill, stroke), the graphics state (gsave,
// grestore, save, restore, translate, scale, rotate, concat, setlinewidth, setgray,
// setrgbcolor, setcmykcolor) and the usual one-letter abbreviations (m l c v y h f F s S b B n,
// g G k K w) where the file does not define them itself. Curves are made lines.
//
// What it does not read: text (show and its relatives), images, shadings and patterns make
// the file "not readable as paths" (the caller then takes the preview picture); clipping is
// ignored; loops and conditions (if, ifelse, for, repeat, loop, forall) are not run, so paths
// a file computes in a loop are missed. A file that makes the reader do what no real file does
// (procedures calling themselves, more steps or painted paths than its size can account for)
// is not readable as paths either, and its reading ends there.
#include "eps_paths.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawlimits.h"

namespace {

constexpr size_t kMaxStack = 10000;
// Procedures calling procedures deeper than this: a file that recurses (a real interpreter
// runs out of its stack on it) is not read as paths.
constexpr int kMaxDepth = 64;
// A real file runs each of its tokens once, or a few times through its procset's procedures:
// every file gets 8 million steps (about a third of a second; a small file may unfold nested
// procedures that far) and 16 more for each of its tokens. A file that needs more is not read
// as paths.
constexpr long long kBaseSteps = 8000000, kStepsPerToken = 16;
// Each painted path of a real file is written in it, with its points and its painting: a file
// that paints more paths than it has tokens makes them in procedures calling procedures.
constexpr size_t kBasePaintedPaths = 1000;
// The points of a path likewise (a curve's 16 points come from 7 tokens): 65,536 and 4 for
// each token, at most a million; a path is cut there. All painted paths together: four times
// that.
constexpr size_t kBasePathPoints = 65536, kPathPointsPerToken = 4, kMaxPathPoints = 1000000;
constexpr int kCurveSteps = 16;

enum TokKind { kNum, kName, kLit, kOpen, kClose, kArrayOpen, kArrayClose, kOther };

struct Tok {
    TokKind kind;
    double num;
    std::string name;
};

enum ValKind { vNum, vLit, vProc, vOp, vMark, vArray, vOther };

struct Val {
    ValKind kind = vOther;
    double num = 0;
    std::string name;      // vLit, vOp
    size_t begin = 0, end = 0;  // vProc: tokens [begin, end)
    std::vector<double> arr;    // vArray: its numbers, at most 7 kept (concat takes 6)
};

bool isDelim(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

EpsList<Tok> tokenize(const char* p, size_t n)
{
    EpsList<Tok> out;
    size_t i = 0;
    while (i < n) {
        char c = p[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && p[i] != '\r' && p[i] != '\n')
                ++i;
        } else if (c == '(') {
            int depth = 0;
            for (; i < n; ++i) {
                if (p[i] == '\\') {
                    ++i;
                    continue;
                }
                if (p[i] == '(')
                    ++depth;
                else if (p[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            out.push_back({kOther, 0, ""});
        } else if (c == '<' && i + 1 < n && p[i + 1] == '<') {
            out.push_back({kOther, 0, "<<"});
            i += 2;
        } else if (c == '>' && i + 1 < n && p[i + 1] == '>') {
            out.push_back({kOther, 0, ">>"});
            i += 2;
        } else if (c == '<') {
            while (i < n && p[i] != '>')
                ++i;
            ++i;
            out.push_back({kOther, 0, ""});
        } else if (c == '{' || c == '}' || c == '[' || c == ']') {
            out.push_back({c == '{' ? kOpen : c == '}' ? kClose : c == '[' ? kArrayOpen : kArrayClose, 0, ""});
            ++i;
        } else {
            bool lit = c == '/';
            if (lit)
                ++i;
            size_t s = i;
            while (i < n && !isSpace(p[i]) && !isDelim(p[i]))
                ++i;
            if (i == s) {
                if (!lit)
                    ++i;  // a stray delimiter
                continue;
            }
            std::string word(p + s, i - s);
            char* end = nullptr;
            double v = strtod(word.c_str(), &end);
            if (!lit && end && *end == 0 && isfinite(v))
                out.push_back({kNum, v, ""});
            else
                out.push_back({lit ? kLit : kName, 0, word});
        }
    }
    return out;
}

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    void apply(double x, double y, double* X, double* Y) const
    {
        *X = a * x + c * y + e;
        *Y = b * x + d * y + f;
    }
    Matrix times(const Matrix& m) const  // this applied after m
    {
        Matrix r;
        r.a = m.a * a + m.b * c;
        r.b = m.a * b + m.b * d;
        r.c = m.c * a + m.d * c;
        r.d = m.c * b + m.d * d;
        r.e = m.e * a + m.f * c + e;
        r.f = m.e * b + m.f * d + f;
        return r;
    }
};

struct GState {
    Matrix ctm;
    COLORREF fill = 0, stroke = 0;
    double lineWidth = 1;
};

// What gsave keeps and grestore brings back: the graphics state with the current path and
// point (so "gsave fill grestore stroke" strokes the path it filled).
struct Saved {
    GState gs;
    EpsFigures path;
    size_t points;
    double cx, cy;
    bool hasPoint;
};

struct Reader {
    const EpsList<Tok>& toks;
    std::deque<Val, KvCounted<Val>> stack;  // the oldest entry goes when it is full
    std::unordered_map<std::string, Val> dict;
    GState gs;
    EpsList<Saved> saved;
    EpsFigures path;  // device (point) coordinates
    size_t pathPoints = 0;            // points of path
    size_t savedPoints = 0;           // points of the paths kept by gsave
    size_t paintedPoints = 0;         // points of the painted paths (out)
    double cx = 0, cy = 0;            // current point, user space
    bool hasPoint = false;
    long long steps = 0;
    const long long maxSteps;
    const size_t maxPainted;       // painted paths
    const size_t maxPathPoints;    // of one path
    const size_t maxPaintedPoints;  // of all painted paths together
    bool unreadable = false;  // ends the reading
    EpsPathObjects* out;

    Reader(const EpsList<Tok>& t, EpsPathObjects* o)
        : toks(t),
          maxSteps(kBaseSteps + kStepsPerToken * static_cast<long long>(t.size())),
          maxPainted(kBasePaintedPaths + t.size()),
          maxPathPoints(t.size() < (kMaxPathPoints - kBasePathPoints) / kPathPointsPerToken
                            ? kBasePathPoints + kPathPointsPerToken * t.size()
                            : kMaxPathPoints),
          maxPaintedPoints(4 * maxPathPoints),
          out(o)
    {
    }

    void push(Val v)
    {
        if (stack.size() >= kMaxStack)
            stack.pop_front();
        stack.push_back(std::move(v));
    }
    bool nums(int n, double* v)
    {
        if (static_cast<int>(stack.size()) < n)
            return false;
        for (int i = 0; i < n; ++i)
            if (stack[stack.size() - n + i].kind != vNum)
                return false;
        for (int i = 0; i < n; ++i)
            v[i] = stack[stack.size() - n + i].num;
        stack.resize(stack.size() - n);
        return true;
    }
    void pop(int n)
    {
        for (int i = 0; i < n && !stack.empty(); ++i)
            stack.pop_back();
    }
    void addPoint(double x, double y, bool start)
    {
        double X, Y;
        gs.ctm.apply(x, y, &X, &Y);
        if (pathPoints >= maxPathPoints)
            return;
        if (start || path.empty() || path.back().closed)
            path.push_back({{}, false});
        path.back().pts.push_back({X, Y});
        ++pathPoints;
        cx = x;
        cy = y;
        hasPoint = true;
    }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        if (!hasPoint)
            return;
        double x0 = cx, y0 = cy;
        for (int s = 1; s <= kCurveSteps; ++s) {
            double t = static_cast<double>(s) / kCurveSteps, u = 1 - t;
            double x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
            double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
            addPoint(x, y, false);
        }
    }
    void closePath()
    {
        if (!path.empty() && !path.back().closed && !path.back().pts.empty()) {
            path.back().closed = true;
            // The current point goes back to the figure's start (in user space).
            double a = gs.ctm.a, b = gs.ctm.b, c = gs.ctm.c, d = gs.ctm.d, det = a * d - b * c;
            if (det != 0) {
                double X = path.back().pts.front().x - gs.ctm.e, Y = path.back().pts.front().y - gs.ctm.f;
                cx = (d * X - c * Y) / det;
                cy = (-b * X + a * Y) / det;
            }
        }
    }
    void paint(bool fill, bool stroke, bool evenOdd)
    {
        // A figure of one point paints nothing a shape holds; a path of such figures is none.
        EpsFigures figures;
        for (const EpsPathFigure& f : path)
            if (f.pts.size() >= 2)
                figures.push_back(f);
        if (figures.empty()) {
            newPath();
            return;
        }
        paintedPoints += pathPoints;
        if (paintedPoints > maxPaintedPoints || out->size() >= maxPainted) {
            unreadable = true;  // more than the drawing takes as shapes: the preview is taken
            return;
        }
        EpsPathObject o;
        o.figures = std::move(figures);
        o.fill = fill;
        o.stroke = stroke;
        o.evenOdd = evenOdd;
        o.fillColour = gs.fill;
        o.strokeColour = gs.stroke;
        // The pen width in points, as the transformation stretches it on average.
        o.lineWidth = gs.lineWidth * sqrt(fabs(gs.ctm.a * gs.ctm.d - gs.ctm.b * gs.ctm.c));
        if (fill)
            for (auto& f : o.figures)
                f.closed = true;
        out->push_back(std::move(o));
        newPath();
    }
    void save()
    {
        if (saved.size() >= 256)
            return;
        // The kept paths count against the points a file may have: a file that keeps more is
        // not read as paths (the preview is taken instead).
        if (savedPoints + pathPoints > maxPathPoints) {
            unreadable = true;
            return;
        }
        saved.push_back({gs, path, pathPoints, cx, cy, hasPoint});
        savedPoints += pathPoints;
    }
    void restore()
    {
        if (saved.empty())
            return;
        Saved& t = saved.back();
        gs = t.gs;
        path = std::move(t.path);
        pathPoints = t.points;
        savedPoints -= t.points;
        cx = t.cx;
        cy = t.cy;
        hasPoint = t.hasPoint;
        saved.pop_back();
    }
    void newPath()
    {
        path.clear();
        pathPoints = 0;
        hasPoint = false;
    }
    static COLORREF grey(double g)
    {
        int v = static_cast<int>(lround(fmin(fmax(g, 0), 1) * 255));
        return RGB(v, v, v);
    }
    static COLORREF rgb(double r, double g, double b)
    {
        auto c = [](double v) { return static_cast<int>(lround(fmin(fmax(v, 0), 1) * 255)); };
        return RGB(c(r), c(g), c(b));
    }
    static COLORREF cmyk(double c, double m, double y, double k)
    {
        return rgb((1 - fmin(1, c + k)), (1 - fmin(1, m + k)), (1 - fmin(1, y + k)));
    }

    // Operators; false when the name is none of them.
    bool op(const std::string& n, bool local)
    {
        double v[6];
        if (n == "moveto" || (local && n == "m")) {
            if (nums(2, v))
                addPoint(v[0], v[1], true);
        } else if (n == "rmoveto") {
            if (nums(2, v))
                addPoint(cx + v[0], cy + v[1], true);
        } else if (n == "lineto" || (local && (n == "l" || n == "L"))) {
            if (nums(2, v) && hasPoint)
                addPoint(v[0], v[1], false);
        } else if (n == "rlineto") {
            if (nums(2, v) && hasPoint)
                addPoint(cx + v[0], cy + v[1], false);
        } else if (n == "curveto" || (local && (n == "c" || n == "C"))) {
            if (nums(6, v))
                curve(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (n == "rcurveto") {
            if (nums(6, v))
                curve(cx + v[0], cy + v[1], cx + v[2], cy + v[3], cx + v[4], cy + v[5]);
        } else if (local && (n == "v" || n == "V")) {
            if (nums(4, v))
                curve(cx, cy, v[0], v[1], v[2], v[3]);
        } else if (local && (n == "y" || n == "Y")) {
            if (nums(4, v))
                curve(v[0], v[1], v[2], v[3], v[2], v[3]);
        } else if (n == "closepath" || (local && (n == "h" || n == "H"))) {
            closePath();
        } else if (n == "newpath" || (local && (n == "n" || n == "N"))) {
            newPath();
        } else if (n == "fill" || (local && n == "F")) {
            paint(true, false, false);
        } else if (local && n == "f") {
            closePath();
            paint(true, false, false);
        } else if (n == "eofill" || (local && n == "f*")) {
            paint(true, false, true);
        } else if (n == "stroke" || (local && n == "S")) {
            paint(false, true, false);
        } else if (local && n == "s") {
            closePath();
            paint(false, true, false);
        } else if (local && n == "b") {
            closePath();
            paint(true, true, false);
        } else if (local && n == "B") {
            paint(true, true, false);
        } else if (n == "rectfill" || n == "rectstroke") {
            if (nums(4, v)) {
                newPath();
                addPoint(v[0], v[1], true);
                addPoint(v[0] + v[2], v[1], false);
                addPoint(v[0] + v[2], v[1] + v[3], false);
                addPoint(v[0], v[1] + v[3], false);
                closePath();
                paint(n == "rectfill", n == "rectstroke", false);
            }
        } else if (n == "gsave" || (local && n == "q")) {
            save();
        } else if (n == "grestore" || (local && n == "Q")) {
            restore();
        } else if (n == "save") {
            save();
            push(Val{vOther});
        } else if (n == "restore") {
            pop(1);
            restore();
        } else if (n == "setgray") {
            if (nums(1, v))
                gs.fill = gs.stroke = grey(v[0]);
        } else if (local && n == "g") {
            if (nums(1, v))
                gs.fill = grey(v[0]);
        } else if (local && n == "G") {
            if (nums(1, v))
                gs.stroke = grey(v[0]);
        } else if (n == "setrgbcolor") {
            if (nums(3, v))
                gs.fill = gs.stroke = rgb(v[0], v[1], v[2]);
        } else if (n == "setcmykcolor") {
            if (nums(4, v))
                gs.fill = gs.stroke = cmyk(v[0], v[1], v[2], v[3]);
        } else if (local && n == "k") {
            if (nums(4, v))
                gs.fill = cmyk(v[0], v[1], v[2], v[3]);
        } else if (local && n == "K") {
            if (nums(4, v))
                gs.stroke = cmyk(v[0], v[1], v[2], v[3]);
        } else if (n == "setlinewidth" || (local && n == "w")) {
            if (nums(1, v))
                gs.lineWidth = fabs(v[0]);
        } else if (n == "translate") {
            if (nums(2, v))
                gs.ctm = gs.ctm.times(Matrix{1, 0, 0, 1, v[0], v[1]});
        } else if (n == "scale") {
            if (nums(2, v))
                gs.ctm = gs.ctm.times(Matrix{v[0], 0, 0, v[1], 0, 0});
        } else if (n == "rotate") {
            if (nums(1, v)) {
                double r = v[0] * 3.14159265358979323846 / 180;
                gs.ctm = gs.ctm.times(Matrix{cos(r), sin(r), -sin(r), cos(r), 0, 0});
            }
        } else if (n == "concat") {
            if (!stack.empty() && stack.back().kind == vArray && stack.back().arr.size() == 6) {
                const auto& a = stack.back().arr;
                gs.ctm = gs.ctm.times(Matrix{a[0], a[1], a[2], a[3], a[4], a[5]});
            }
            pop(1);
        } else if (n == "setlinecap" || n == "setlinejoin" || n == "setmiterlimit" || n == "setflat" ||
                   n == "setoverprint" || n == "setstrokeadjust" || (local && (n == "j" || n == "J" || n == "M" || n == "d" || n == "i"))) {
            pop(n == "d" ? 2 : 1);
        } else if (n == "setdash") {
            pop(2);
        } else if (n == "clip" || n == "eoclip" || (local && (n == "W" || n == "W*"))) {
            // Clipping is not kept: the path stays for the newpath that follows.
        } else if (n == "show" || n == "ashow" || n == "widthshow" || n == "awidthshow" || n == "kshow" ||
                   n == "xshow" || n == "yshow" || n == "xyshow" || n == "glyphshow" || n == "charpath" ||
                   n == "image" || n == "colorimage" || n == "imagemask" || n == "shfill" ||
                   n == "setpattern" || n == "makepattern" || (local && (n == "Tj" || n == "TJ" || n == "Do" || n == "sh"))) {
            unreadable = true;
        } else if (n == "def") {
            if (stack.size() >= 2 && stack[stack.size() - 2].kind == vLit) {
                dict[stack[stack.size() - 2].name] = stack.back();
            }
            pop(2);
        } else if (n == "bind" || n == "readonly" || n == "executeonly" || n == "noaccess") {
        } else if (n == "load") {
            if (!stack.empty() && stack.back().kind == vLit) {
                std::string key = stack.back().name;
                stack.pop_back();
                auto it = dict.find(key);
                if (it != dict.end()) {
                    push(it->second);
                } else {
                    Val o;
                    o.kind = vOp;
                    o.name = key;
                    push(o);
                }
            }
        } else if (n == "pop") {
            pop(1);
        } else if (n == "exch") {
            if (stack.size() >= 2)
                std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
        } else if (n == "dup") {
            if (!stack.empty())
                push(stack.back());
        } else if (n == "if" || n == "exec") {
            pop(n == "if" ? 2 : 1);
        } else if (n == "ifelse" || n == "repeat" || n == "forall") {
            pop(n == "ifelse" ? 3 : 2);
        } else if (n == "for") {
            pop(4);
        } else if (n == "loop") {
            pop(1);
        } else if (n == "mark") {
            push(Val{vMark});
        } else if (n == "cleartomark") {
            while (!stack.empty() && stack.back().kind != vMark)
                stack.pop_back();
            pop(1);
        } else if (n == "clear") {
            stack.clear();
        } else {
            return false;
        }
        return true;
    }

    void execName(const std::string& n, int depth)
    {
        auto it = dict.find(n);
        if (it != dict.end()) {
            const Val& v = it->second;
            if (v.kind == vProc) {
                Val copy = v;
                run(copy.begin, copy.end, depth + 1);
            } else if (v.kind == vOp) {
                std::string name = v.name;
                op(name, false);
            } else {
                push(v);
            }
            return;
        }
        // The abbreviations of the usual procsets, for files that use them without defining them.
        if (!op(n, false))
            op(n, true);
    }

    // Skips a procedure body from its "{" (at i) and returns the index after its "}".
    size_t procEnd(size_t i, size_t end) const
    {
        int depth = 0;
        for (; i < end; ++i) {
            if (toks[i].kind == kOpen)
                ++depth;
            else if (toks[i].kind == kClose && --depth == 0)
                return i + 1;
        }
        return end;
    }

    void run(size_t i, size_t end, int depth)
    {
        if (depth > kMaxDepth)
            unreadable = true;
        while (i < end && !unreadable) {
            if (++steps > maxSteps) {
                unreadable = true;
                break;
            }
            const Tok& t = toks[i];
            switch (t.kind) {
            case kNum: {
                Val v;
                v.kind = vNum;
                v.num = t.num;
                push(v);
                ++i;
                break;
            }
            case kLit: {
                Val v;
                v.kind = vLit;
                v.name = t.name;
                push(v);
                ++i;
                break;
            }
            case kOpen: {
                size_t e = procEnd(i, end);
                Val v;
                v.kind = vProc;
                v.begin = i + 1;
                v.end = e > i + 1 ? e - 1 : i + 1;
                push(v);
                i = e;
                break;
            }
            case kArrayOpen:
                push(Val{vMark});
                ++i;
                break;
            case kArrayClose: {
                Val a;
                a.kind = vArray;
                size_t k = stack.size();
                while (k > 0 && stack[k - 1].kind != vMark)
                    --k;
                for (size_t j = k; j < stack.size() && a.arr.size() < 7; ++j)
                    if (stack[j].kind == vNum)
                        a.arr.push_back(stack[j].num);
                stack.resize(k > 0 ? k - 1 : 0);
                push(a);
                ++i;
                break;
            }
            case kName:
                execName(t.name, depth);
                ++i;
                break;
            default:
                push(Val{vOther});
                ++i;
                break;
            }
        }
    }
};

}  // namespace

int epsReadPaths(const char* ps, size_t n, EpsPathObjects* out)
{
    if (!ps || !out)
        return 0;
    out->clear();
    EpsList<Tok> toks = tokenize(ps, n);
    Reader r(toks, out);
    r.run(0, toks.size(), 0);
    if (r.unreadable) {
        out->clear();
        return 0;
    }
    return out->empty() ? 0 : 1;
}

size_t epsPathsToMm(EpsPathObjects* objs, double ox, double oy)
{
    if (!objs)
        return 0;
    // A transformation may take finite numbers anywhere (1e308, or a scale of 1e30): what the
    // drawing's floats hold is checked after it, not only each number as it was read.
    auto holds = [](double v, double limit) { return isfinite(v) && fabs(v) <= limit; };
    size_t kept = 0;
    for (EpsPathObject& o : *objs) {
        double width = o.lineWidth * kEpsMmPerPoint;
        bool ok = !o.stroke || (holds(width, kDrawMaxPenWidth) && width >= 0);
        for (auto& f : o.figures)
            for (auto& p : f.pts) {
                p.x = (p.x - ox) * kEpsMmPerPoint;
                p.y = (p.y - oy) * kEpsMmPerPoint;
                ok = ok && holds(p.x, kDrawMaxCoord) && holds(p.y, kDrawMaxCoord);
            }
        if (!ok)
            continue;
        o.lineWidth = holds(width, kDrawMaxPenWidth) && width >= 0 ? width : 0;
        if (&(*objs)[kept] != &o)
            (*objs)[kept] = std::move(o);
        ++kept;
    }
    objs->resize(kept);
    return kept;
}
