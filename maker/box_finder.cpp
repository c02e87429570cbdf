#include "maker/box_finder.h"

#include "form/picture_header.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Dark is widened by this many pixels each way before light areas are traced.
constexpr int BRIDGE = 1;
// tan 2 degrees: a scan's skew of up to one degree, with room for a badly fed sheet.
constexpr double MAX_SLOPE = 0.035;
// How far an edge's pixels may stray from its line and still be on it.
constexpr double EDGE_TOLERANCE = 1.5;
// A light area this wide and tall against the picture is the sheet inside a scanner's dark
// margin, not a box on it.
constexpr double PAGE_SPAN = 0.85;

bool IsValid(const GreyPicture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           !PictureTooLarge(static_cast<uint32_t>(picture.width),
                            static_cast<uint32_t>(picture.height)) &&
           picture.pixels.size() ==
               static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

// How many pixels of each level. Four counts a level, taken in turn: with one, every paper
// pixel would wait for the count of the one before it.
void Histogram(const GreyPicture& picture, uint64_t (&histogram)[256]) {
    uint64_t lanes[4][256] = {};
    const size_t size = picture.pixels.size();
    const uint8_t* pixels = picture.pixels.data();
    size_t at = 0;
    for (; at + 4 <= size; at += 4) {
        ++lanes[0][pixels[at]];
        ++lanes[1][pixels[at + 1]];
        ++lanes[2][pixels[at + 2]];
        ++lanes[3][pixels[at + 3]];
    }
    for (; at < size; ++at) {
        ++lanes[0][pixels[at]];
    }
    for (int level = 0; level < 256; ++level) {
        histogram[level] = lanes[0][level] + lanes[1][level] + lanes[2][level] + lanes[3][level];
    }
}

// The commonest level, over a histogram smoothed across five levels so a scanner's grain (or
// its missing levels) does not split the paper's peak; `low`: where that peak falls to an
// eighth on its dark side.
int PaperLevel(const uint64_t (&histogram)[256], int& low) {
    uint64_t smooth[256] = {};
    for (int level = 0; level < 256; ++level) {
        for (int d = std::max(-2, -level); d <= 2 && level + d < 256; ++d) {
            smooth[level] += histogram[level + d];
        }
    }
    int paper = 0;
    for (int level = 1; level < 256; ++level) {
        if (smooth[level] > smooth[paper]) {
            paper = level;
        }
    }
    low = paper;
    while (low > 0 && smooth[low - 1] * 8 >= smooth[paper]) {
        --low;
    }
    return paper;
}

// The median level of the pixels below `cut`; -1 when there are none.
int MedianBelow(const uint64_t (&histogram)[256], int cut) {
    uint64_t count = 0;
    for (int level = 0; level < cut; ++level) {
        count += histogram[level];
    }
    uint64_t seen = 0;
    for (int level = 0; level < cut; ++level) {
        seen += histogram[level];
        if (count > 0 && seen * 2 >= count) {
            return level;
        }
    }
    return -1;
}

// Pixels below the result are dark: 40 % of the way from the paper to the ink, and at least
// twice the paper's spread (24 levels at the least) below it, clear of its grain.
int DarkThreshold(const GreyPicture& picture) {
    uint64_t histogram[256];
    Histogram(picture, histogram);
    int low = 0;
    const int paper = PaperLevel(histogram, low);
    const int cut = paper - std::max(2 * (paper - low), 24);
    if (cut <= 0) {
        return 0; // nothing can be darker than this paper
    }
    const int ink = MedianBelow(histogram, cut);
    return ink < 0 ? cut : std::min(paper - (paper - ink) * 2 / 5, cut);
}

// Rows of dark widened by `bridge` (BRIDGE or 0) over the columns [first, first + count),
// asked for top to bottom.
class WidenedDark {
  public:
    WidenedDark(const GreyPicture& picture, int threshold, int first, int count,
                int bridge = BRIDGE)
        : picture_(picture), threshold_(threshold), first_(first), count_(count), bridge_(bridge),
          raw_(static_cast<size_t>(count) + 2 * BRIDGE), out_(static_cast<size_t>(count)) {
        for (auto& row : across_) {
            row.assign(static_cast<size_t>(count), 0);
        }
    }

    // 1 where a dark pixel lies within `bridge` of (first + i, y) each way, else 0.
    const uint8_t* Row(int y) {
        if (bridge_ == 0) {
            return Across(y);
        }
        const uint8_t* above = Across(y - 1);
        const uint8_t* at = Across(y);
        const uint8_t* below = Across(y + 1);
        for (int i = 0; i < count_; ++i) {
            out_[i] = above[i] | at[i] | below[i];
        }
        return out_.data();
    }

  private:
    // Dark widened along the row only; the last 2 * BRIDGE + 1 rows are kept.
    const uint8_t* Across(int y) {
        const int slot = ((y % SLOTS) + SLOTS) % SLOTS;
        std::vector<uint8_t>& row = across_[slot];
        if (rowOf_[slot] == y) {
            return row.data();
        }
        rowOf_[slot] = y;
        if (y < 0 || y >= picture_.height) {
            std::fill(row.begin(), row.end(), 0);
            return row.data();
        }
        // raw_[i] is the pixel at first - BRIDGE + i; outside the picture is light.
        const uint8_t* pixels = picture_.pixels.data() + static_cast<size_t>(y) * picture_.width;
        const int rawFirst = first_ - BRIDGE, rawCount = count_ + 2 * BRIDGE;
        const int from = std::max(0, -rawFirst);
        const int to = std::min(rawCount, picture_.width - rawFirst);
        std::fill(raw_.begin(), raw_.end(), 0);
        for (int i = from; i < to; ++i) {
            raw_[i] = pixels[rawFirst + i] < threshold_;
        }
        if (bridge_ == 0) {
            std::copy(raw_.begin() + 1, raw_.end() - 1, row.begin());
        } else {
            for (int i = 0; i < count_; ++i) {
                row[i] = raw_[i] | raw_[i + 1] | raw_[i + 2];
            }
        }
        return row.data();
    }

    static constexpr int SLOTS = 2 * BRIDGE + 1;
    const GreyPicture& picture_;
    int threshold_;
    int first_;
    int count_;
    int bridge_;
    std::vector<uint8_t> raw_;
    std::vector<uint8_t> out_;
    std::vector<uint8_t> across_[SLOTS];
    int rowOf_[SLOTS] = {INT_MIN, INT_MIN, INT_MIN};
};
static_assert(BRIDGE == 1, "WidenedDark widens by one pixel or none and keeps three rows");

// Inclusive pixel bounds.
struct Extent {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// A closed light area that may be a box: its bounds and one of its pixels.
struct Candidate {
    Extent extent;
    int seedX = 0, seedY = 0;
};

// Light areas traced row by row (4-connected runs joined by union-find); an area is judged
// when a row passes without it, so only the areas crossing the current row are held.
class LightAreas {
  public:
    LightAreas(const GreyPicture& picture, std::vector<Candidate>& found)
        : width_(picture.width), height_(picture.height), found_(found) {}

    void AddRow(int y, const uint8_t* dark) {
        current_.clear();
        touched_.clear();
        for (const Run& run : previous_) {
            touched_.push_back(run.area);
        }
        AddRuns(y, dark);
        for (Run& run : current_) {
            run.area = Find(run.area);
            areas_[run.area].aliveRow = y;
        }
        CloseEnded(y);
        std::swap(previous_, current_);
    }
    // Areas still open after the last row touch the picture's bottom edge: none is a box.

  private:
    struct Run {
        int x0, x1, area;
    };

    // Each light run of the row joins the areas of the runs it touches in the row above, or
    // starts an area.
    void AddRuns(int y, const uint8_t* dark) {
        size_t above = 0;
        int x = 0;
        while (x < width_) {
            if (dark[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width_ && !dark[x]) {
                ++x;
            }
            const int end = x - 1;
            while (above < previous_.size() && previous_[above].x1 < start) {
                ++above;
            }
            int area = -1;
            for (size_t k = above; k < previous_.size() && previous_[k].x0 <= end; ++k) {
                const int other = Find(previous_[k].area);
                area = area < 0 ? other : Join(area, other);
            }
            if (area < 0) {
                area = NewArea(start, y);
                touched_.push_back(area);
            }
            AddRun(areas_[area], y, start, end);
            current_.push_back({start, end, area});
        }
    }

    // Judges every area that row y did not reach and frees its record, and the records of
    // areas joined into others; the runs of row y name only live areas.
    void CloseEnded(int y) {
        for (int id : touched_) {
            Area& area = areas_[id];
            if (area.doneRow == y) {
                continue;
            }
            area.doneRow = y;
            if (area.parent != id) {
                free_.push_back(id);
            } else if (area.aliveRow != y) {
                Judge(area);
                free_.push_back(id);
            }
        }
    }
    struct Area {
        int parent = 0;
        Extent extent;
        int seedX = 0, seedY = 0;
        double pixels = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        bool edge = false;
        int aliveRow = -1;
        int doneRow = -1;
    };

    int NewArea(int x, int y) {
        int id;
        if (!free_.empty()) {
            id = free_.back();
            free_.pop_back();
        } else {
            id = static_cast<int>(areas_.size());
            areas_.emplace_back();
        }
        Area& area = areas_[id];
        area = Area();
        area.parent = id;
        area.extent = {x, y, x, y};
        area.seedX = x;
        area.seedY = y;
        return id;
    }

    int Find(int id) {
        int root = id;
        while (areas_[root].parent != root) {
            root = areas_[root].parent;
        }
        while (areas_[id].parent != root) {
            const int next = areas_[id].parent;
            areas_[id].parent = root;
            id = next;
        }
        return root;
    }

    int Join(int a, int b) {
        if (a == b) {
            return a;
        }
        if (areas_[a].pixels < areas_[b].pixels) {
            std::swap(a, b);
        }
        Area& into = areas_[a];
        const Area& from = areas_[b];
        into.extent.x0 = std::min(into.extent.x0, from.extent.x0);
        into.extent.y0 = std::min(into.extent.y0, from.extent.y0);
        into.extent.x1 = std::max(into.extent.x1, from.extent.x1);
        into.extent.y1 = std::max(into.extent.y1, from.extent.y1);
        into.pixels += from.pixels;
        into.sx += from.sx;
        into.sy += from.sy;
        into.sxx += from.sxx;
        into.syy += from.syy;
        into.sxy += from.sxy;
        into.edge = into.edge || from.edge;
        areas_[b].parent = a;
        return a;
    }

    static double SquaresTo(double n) { return n * (n + 1) * (2 * n + 1) / 6; }

    void AddRun(Area& area, int y, int x0, int x1) {
        const double n = x1 - x0 + 1;
        const double sumX = n * (static_cast<double>(x0) + x1) / 2;
        area.extent.x0 = std::min(area.extent.x0, x0);
        area.extent.x1 = std::max(area.extent.x1, x1);
        area.extent.y1 = y;
        area.pixels += n;
        area.sx += sumX;
        area.sy += n * y;
        area.sxx += SquaresTo(x1) - SquaresTo(x0 - 1.0);
        area.syy += n * y * static_cast<double>(y);
        area.sxy += sumX * y;
        area.edge = area.edge || x0 == 0 || x1 == width_ - 1 || y == 0 || y == height_ - 1;
    }

    // Keeps the areas that are closed, large enough, not the page, and solid enough to be
    // a box: a filled rectangle of any turn has pixels == 12 * sqrt(l1 * l2) for the
    // eigenvalues of its second moments; a ring or a comb has far fewer.
    void Judge(const Area& area) {
        const Extent& e = area.extent;
        const int least =
            std::min(MIN_FIELD_WIDTH, MIN_FIELD_HEIGHT) + 2 * FIELD_INSET - 2 * BRIDGE;
        if (area.edge || e.Width() < least || e.Height() < least) {
            return;
        }
        if (e.Width() + 2 * BRIDGE >= PAGE_SPAN * width_ &&
            e.Height() + 2 * BRIDGE >= PAGE_SPAN * height_) {
            return;
        }
        const double n = area.pixels;
        const double mx = area.sx / n, my = area.sy / n;
        const double vx = area.sxx / n - mx * mx + 1.0 / 12;
        const double vy = area.syy / n - my * my + 1.0 / 12;
        const double cxy = area.sxy / n - mx * my;
        const double determinant = vx * vy - cxy * cxy;
        if (determinant <= 0) {
            return;
        }
        const double solidity = n / (12 * std::sqrt(determinant));
        if (solidity < 0.6 || solidity > 1.2) {
            return;
        }
        found_.push_back({e, area.seedX, area.seedY});
    }

    int width_;
    int height_;
    std::vector<Candidate>& found_;
    std::vector<Area> areas_;
    std::vector<int> free_;
    std::vector<Run> previous_, current_;
    std::vector<int> touched_;
};

struct Point {
    double u, v;
};

// v = offset + slope * u.
struct Line {
    double offset = 0;
    double slope = 0;
    double At(double u) const { return offset + slope * u; }
};

double Median(std::vector<double>& values) {
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    return values[middle];
}

// Least squares through the points near the median, then through those near that line.
bool FitLine(const std::vector<Point>& points, Line& line, std::vector<double>& scratch) {
    if (points.size() < 3) {
        return false;
    }
    scratch.clear();
    for (const Point& p : points) {
        scratch.push_back(p.v);
    }
    line = {Median(scratch), 0};
    const double middle = (points.front().u + points.back().u) / 2;
    for (int round = 0; round < 4; ++round) {
        double n = 0, su = 0, sv = 0, suu = 0, suv = 0;
        for (const Point& p : points) {
            const double allowed =
                round == 0 ? EDGE_TOLERANCE + MAX_SLOPE * std::fabs(p.u - middle) : EDGE_TOLERANCE;
            if (std::fabs(p.v - line.At(p.u)) <= allowed) {
                const double u = p.u - middle;
                n += 1;
                su += u;
                sv += p.v;
                suu += u * u;
                suv += u * p.v;
            }
        }
        const double spread = n * suu - su * su;
        if (n < 2 || spread <= 0) {
            return round > 0;
        }
        const double slope = (n * suv - su * sv) / spread;
        const double offset = (sv - slope * su) / n;
        line = {offset - slope * middle, slope};
    }
    return true;
}

// The offset through the points' median for a slope already known.
Line LineWithSlope(const std::vector<Point>& points, double slope, std::vector<double>& scratch) {
    scratch.clear();
    for (const Point& p : points) {
        scratch.push_back(p.v - slope * p.u);
    }
    return {Median(scratch), slope};
}

// outward: +1 when the light area lies at smaller v than the edge (a bottom or right edge).
bool IsStraightEdge(const std::vector<Point>& points, const Line& line, int outward) {
    if (points.empty()) {
        return false;
    }
    size_t on = 0, beyond = 0;
    for (const Point& p : points) {
        const double off = (p.v - line.At(p.u)) * outward;
        if (std::fabs(off) <= EDGE_TOLERANCE) {
            ++on;
        } else if (off > 0) {
            ++beyond;
        }
    }
    return on * 2 >= points.size() && beyond <= 1 + points.size() / 50;
}

struct Box {
    // The upright rectangle between the lines' inner edges, pixel columns [x0, x1) and rows
    // [y0, y1).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double slope = 0; // the top edge's dy / dx
    // The lines' inner edges: top and bottom y = a + t x, left and right x = b - t y.
    Line edges[4];
    FieldRect field;
    bool frame = false;
};

// Where the top or bottom line (y = a + t x) meets the left or right one (x = b - t y).
Point Corner(const Line& across, const Line& down) {
    const double t = across.slope;
    const double y = (across.offset + t * down.offset) / (1 + t * t);
    return {down.offset - t * y, y};
}

class BoxMeasurer {
  public:
    BoxMeasurer(const GreyPicture& picture, int threshold)
        : picture_(picture), threshold_(threshold) {}

    // The box's inner rectangle and its field before any label; false when the area is not a
    // box with four straight edges. `skew` is the page's (the top edge's dy / dx), or NaN for
    // the box to find its own.
    bool Measure(const Candidate& candidate, double skew, Box& box) {
        // Widened dark bridges gaps in the lines, but it also joins a label printed within two
        // pixels of a line to it and bends that edge: such a box is measured again on the
        // dark as it is, which holds as long as its lines are whole.
        for (int bridge : {BRIDGE, 0}) {
            bridge_ = bridge;
            if (MeasureTraced(candidate, skew, box)) {
                return true;
            }
        }
        return false;
    }

    // Moves the field below or beside the label in the box's top-left corner; false when no
    // field is left.
    bool AvoidLabel(Box& box) {
        Label found;
        if (!FindLabel(box, found)) {
            return false;
        }
        if (found.marks == 0) {
            return true;
        }
        const Extent& label = found.bounds;
        FieldRect below = box.field;
        below.y = label.y1 + 1 + FIELD_INSET;
        below.height = box.field.y + box.field.height - below.y;
        FieldRect beside = box.field;
        beside.x = label.x1 + 1 + FIELD_INSET;
        beside.width = box.field.x + box.field.width - beside.x;
        const bool belowFits = below.width >= MIN_FIELD_WIDTH && below.height >= MIN_FIELD_HEIGHT;
        const bool besideFits =
            beside.width >= MIN_FIELD_WIDTH && beside.height >= MIN_FIELD_HEIGHT;
        // A box for writing under its label has room there for two lines of the label's
        // size and half as much again as the band the label takes from the box's top; a
        // one-line box, about as much under its label as above and in it, is written in
        // beside it. Measured across the turned box under the label, as the skew does not
        // move the label within it.
        const double u = (label.x0 + label.x1 + 1) / 2.0;
        const double band = label.y1 + 1 - box.edges[TOP].At(u);
        const double room = box.edges[BOTTOM].At(u) - (label.y1 + 1);
        if (belowFits && room >= 2 * found.lineHeight && 2 * room >= 3 * band) {
            box.field = below;
        } else if (besideFits) {
            box.field = beside;
        } else if (belowFits) {
            box.field = below;
        } else {
            return false;
        }
        return true;
    }

  private:
    enum Side { TOP, BOTTOM, LEFT, RIGHT };

    // Measure on the trace widened by bridge_.
    bool MeasureTraced(const Candidate& candidate, double skew, Box& box) {
        if (!Fill(candidate)) {
            return false;
        }
        const Extent& e = extent_;
        const bool wide = e.Width() >= e.Height();
        const Side along[2] = {wide ? TOP : LEFT, wide ? BOTTOM : RIGHT};
        const Side across[2] = {wide ? LEFT : TOP, wide ? RIGHT : BOTTOM};
        const int first = wide ? e.x0 : e.y0, last = wide ? e.x1 : e.y1;
        Line lines[4];

        // The long edges first, away from the corners, where a turned box's other edges
        // reach in: they give the skew. A left or right edge turned by t runs at -t against y.
        const int margin =
            static_cast<int>(std::ceil(MAX_SLOPE * (wide ? e.Height() : e.Width()))) + 2;
        CollectEdge(along[0], first + margin, last - margin);
        CollectEdge(along[1], first + margin, last - margin);
        double slope = wide ? skew : -skew;
        if (std::isnan(skew) && !FitSkew(along, last - first + 1, slope)) {
            return false;
        }
        for (Side side : along) {
            if (points_[side].empty()) {
                return false;
            }
            lines[side] = LineWithSlope(points_[side], slope, scratch_);
        }
        // The short edges between the long ones, two pixels clear of them.
        for (int k = 0; k < 2; ++k) {
            const double end = (k == 0 ? first : last) + 0.5;
            CollectEdge(across[k], static_cast<int>(std::ceil(lines[along[0]].At(end) + 2)),
                        static_cast<int>(std::floor(lines[along[1]].At(end) - 2.5)));
            if (points_[across[k]].empty()) {
                return false;
            }
            lines[across[k]] = LineWithSlope(points_[across[k]], -slope, scratch_);
        }
        const int outward[4] = {-1, 1, -1, 1};
        for (int side = 0; side < 4; ++side) {
            if (!IsStraightEdge(points_[side], lines[side], outward[side])) {
                return false;
            }
        }
        return InnerRectangle(lines, wide ? slope : -slope, box);
    }

    // The inner edge of `side` at column u (top, bottom) or row u (left, right): the traced
    // area's outermost light pixel there, the widening undone.
    double EdgeAt(Side side, int u) const {
        switch (side) {
        case TOP:
            return firstRow_[u - extent_.x0] - bridge_;
        case BOTTOM:
            return lastRow_[u - extent_.x0] + 1.0 + bridge_;
        case LEFT:
            return firstColumn_[u - extent_.y0] - bridge_;
        default:
            return lastColumn_[u - extent_.y0] + 1.0 + bridge_;
        }
    }

    // The edge's points from column or row `from` to `to`, within the traced area.
    void CollectEdge(Side side, int from, int to) {
        const bool horizontal = side == TOP || side == BOTTOM;
        from = std::max(from, horizontal ? extent_.x0 : extent_.y0);
        to = std::min(to, horizontal ? extent_.x1 : extent_.y1);
        points_[side].clear();
        for (int u = from; u <= to; ++u) {
            points_[side].push_back({u + 0.5, EdgeAt(side, u)});
        }
    }

    // The slope both long edges share; false when they are not lines or turn too far.
    bool FitSkew(const Side along[2], int length, double& slope) {
        Line first, second;
        if (!FitLine(points_[along[0]], first, scratch_) ||
            !FitLine(points_[along[1]], second, scratch_)) {
            return false;
        }
        slope = (first.slope + second.slope) / 2;
        if (std::fabs(slope) > MAX_SLOPE + 2.0 / length) {
            return false;
        }
        slope = std::clamp(slope, -MAX_SLOPE, MAX_SLOPE);
        return true;
    }

    // The largest upright rectangle between the lines (y = a + t x for top and bottom,
    // x = b - t y for left and right), its sides through the inner corners furthest in, and
    // the field inside it.
    bool InnerRectangle(Line lines[4], double t, Box& box) const {
        for (int k = 0; k < 2; ++k) {
            lines[TOP + k].slope = t;
            lines[LEFT + k].slope = -t;
        }
        const Point topLeft = Corner(lines[TOP], lines[LEFT]);
        const Point topRight = Corner(lines[TOP], lines[RIGHT]);
        const Point bottomLeft = Corner(lines[BOTTOM], lines[LEFT]);
        const Point bottomRight = Corner(lines[BOTTOM], lines[RIGHT]);
        const double slack = 0.2; // a fraction of a pixel lost to the fit is not a column lost
        box.x0 = static_cast<int>(std::ceil(std::max(topLeft.u, bottomLeft.u) - slack));
        box.x1 = static_cast<int>(std::floor(std::min(topRight.u, bottomRight.u) + slack));
        box.y0 = static_cast<int>(std::ceil(std::max(topLeft.v, topRight.v) - slack));
        box.y1 = static_cast<int>(std::floor(std::min(bottomLeft.v, bottomRight.v) + slack));
        box.slope = t;
        std::copy(lines, lines + 4, box.edges);
        // Light inside at least half of it (the rest labels and specks, widened).
        const double inside =
            (topRight.u - topLeft.u - 2 * bridge_) * (bottomLeft.v - topLeft.v - 2 * bridge_);
        if (box.x1 <= box.x0 || box.y1 <= box.y0 || lightPixels_ * 2 < inside) {
            return false;
        }
        box.field = {box.x0 + FIELD_INSET, box.y0 + FIELD_INSET, box.x1 - box.x0 - 2 * FIELD_INSET,
                     box.y1 - box.y0 - 2 * FIELD_INSET};
        return box.field.width >= MIN_FIELD_WIDTH && box.field.height >= MIN_FIELD_HEIGHT;
    }

    static constexpr uint8_t LIGHT = 1, TRACED = 2;

    // Traces the candidate's light area in a mask of its bounds and ROUND pixels round, within
    // the picture; keeps its outermost pixels in every row and column. False when the area
    // reaches the mask's edge: without widening, light that leaks through a gap in a line (a
    // notch in the line's soft edge reaches two pixels beyond the widened area, no further).
    bool Fill(const Candidate& candidate) {
        constexpr int ROUND = 2 * BRIDGE + 1;
        const Extent& e = candidate.extent;
        const int left = std::max(0, e.x0 - ROUND), top = std::max(0, e.y0 - ROUND);
        const int width = std::min(picture_.width - 1, e.x1 + ROUND) - left + 1;
        const int height = std::min(picture_.height - 1, e.y1 + ROUND) - top + 1;
        MaskLight(left, top, width, height);
        lightPixels_ = Trace(candidate.seedX - left, candidate.seedY - top, width, height);
        if (lightPixels_ == 0) {
            return false;
        }
        KeepOutermost(left, top, width, height);
        return extent_.x0 > left && extent_.y0 > top && extent_.x1 < left + width - 1 &&
               extent_.y1 < top + height - 1;
    }

    // LIGHT where the widened dark is not, over the given part of the picture.
    void MaskLight(int left, int top, int width, int height) {
        mask_.assign(static_cast<size_t>(width) * height, 0);
        WidenedDark dark(picture_, threshold_, left, width, bridge_);
        for (int row = 0; row < height; ++row) {
            const uint8_t* d = dark.Row(top + row);
            uint8_t* m = &mask_[static_cast<size_t>(row) * width];
            for (int i = 0; i < width; ++i) {
                m[i] = d[i] ? 0 : LIGHT;
            }
        }
    }

    // Marks the 4-connected light area at (x, y) TRACED, a run at a time; its pixel count.
    int64_t Trace(int x, int y, int width, int height) {
        int64_t traced = 0;
        stack_.clear();
        stack_.push_back({x, y});
        while (!stack_.empty()) {
            const auto [sx, sy] = stack_.back();
            stack_.pop_back();
            uint8_t* m = &mask_[static_cast<size_t>(sy) * width];
            if (m[sx] != LIGHT) {
                continue;
            }
            int a = sx, b = sx;
            while (a > 0 && m[a - 1] == LIGHT) {
                --a;
            }
            while (b < width - 1 && m[b + 1] == LIGHT) {
                ++b;
            }
            std::fill(m + a, m + b + 1, TRACED);
            traced += b - a + 1;
            for (int ny = sy - 1; ny <= sy + 1; ny += 2) {
                if (ny < 0 || ny >= height) {
                    continue;
                }
                // One seed for each run of light above and below.
                const uint8_t* n = &mask_[static_cast<size_t>(ny) * width];
                for (int i = a; i <= b; ++i) {
                    if (n[i] == LIGHT && (i == a || n[i - 1] != LIGHT)) {
                        stack_.push_back({i, ny});
                    }
                }
            }
        }
        return traced;
    }

    // The traced area's bounds and its first and last pixel in every column and row,
    // indexed from those bounds.
    void KeepOutermost(int left, int top, int width, int height) {
        extent_ = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        firstRow_.assign(static_cast<size_t>(width), INT_MAX);
        lastRow_.assign(static_cast<size_t>(width), INT_MIN);
        firstColumn_.assign(static_cast<size_t>(height), INT_MAX);
        lastColumn_.assign(static_cast<size_t>(height), INT_MIN);
        // Rows top to bottom: a column's first traced pixel is the first one seen.
        for (int row = 0; row < height; ++row) {
            const uint8_t* m = &mask_[static_cast<size_t>(row) * width];
            int a = 0, b = width - 1;
            while (a < width && m[a] != TRACED) {
                ++a;
            }
            if (a == width) {
                continue;
            }
            while (m[b] != TRACED) {
                --b;
            }
            const int y = top + row;
            firstColumn_[row] = left + a;
            lastColumn_[row] = left + b;
            extent_ = {std::min(extent_.x0, left + a), std::min(extent_.y0, y),
                       std::max(extent_.x1, left + b), std::max(extent_.y1, y)};
            for (int i = a; i <= b; ++i) {
                if (m[i] == TRACED) {
                    if (firstRow_[i] == INT_MAX) {
                        firstRow_[i] = y;
                    }
                    lastRow_[i] = y;
                }
            }
        }
        firstRow_.erase(firstRow_.begin(), firstRow_.begin() + (extent_.x0 - left));
        lastRow_.erase(lastRow_.begin(), lastRow_.begin() + (extent_.x0 - left));
        firstColumn_.erase(firstColumn_.begin(), firstColumn_.begin() + (extent_.y0 - top));
        lastColumn_.erase(lastColumn_.begin(), lastColumn_.begin() + (extent_.y0 - top));
    }

    struct Label {
        Extent bounds;
        int lineHeight = 0;
        int marks = 0; // 0: no label
    };

    // False when the box holds too many marks to be a field.
    bool FindLabel(const Box& box, Label& label) {
        Extent region;
        MaskInkInside(box, region);
        if (!CollectMarks(region.Width(), region.Height())) {
            return false;
        }
        GatherLabel(region.Width(), region.Height(), label);
        Extent& b = label.bounds;
        b = {b.x0 + region.x0, b.y0 + region.y0, b.x1 + region.x0, b.y1 + region.y0};
        return true;
    }

    // Dark pixels of the turned box's whole inside, so a label near a corner that the upright
    // rectangle cuts off is seen whole; one pixel in from the inner edges, clear of their
    // soft edges. `region`: the part of the picture the mask covers.
    void MaskInkInside(const Box& box, Extent& region) {
        const Line* edges = box.edges;
        const Point corners[4] = {Corner(edges[0], edges[2]), Corner(edges[0], edges[3]),
                                  Corner(edges[1], edges[2]), Corner(edges[1], edges[3])};
        double x0 = corners[0].u, y0 = corners[0].v, x1 = x0, y1 = y0;
        for (const Point& c : corners) {
            x0 = std::min(x0, c.u);
            y0 = std::min(y0, c.v);
            x1 = std::max(x1, c.u);
            y1 = std::max(y1, c.v);
        }
        // Inclusive bounds; the box lies inside the picture, its lines round it.
        region = {std::max(0, static_cast<int>(x0)), std::max(0, static_cast<int>(y0)),
                  std::min(picture_.width - 1, static_cast<int>(x1)),
                  std::min(picture_.height - 1, static_cast<int>(y1))};
        constexpr double MARGIN = 1.0;
        const int width = region.Width(), height = region.Height();
        mask_.assign(static_cast<size_t>(width) * height, 0);
        for (int row = 0; row < height; ++row) {
            const double v = region.y0 + row + 0.5;
            const double from = edges[2].At(v) + MARGIN, to = edges[3].At(v) - MARGIN;
            const uint8_t* pixels =
                picture_.pixels.data() + static_cast<size_t>(region.y0 + row) * picture_.width;
            uint8_t* m = &mask_[static_cast<size_t>(row) * width];
            for (int i = 0; i < width; ++i) {
                const double u = region.x0 + i + 0.5;
                // The pixel first: most are paper, and the lines' sums cost more.
                m[i] = pixels[region.x0 + i] < threshold_ && u >= from && u <= to &&
                       v >= edges[0].At(u) + MARGIN && v <= edges[1].At(u) - MARGIN;
            }
        }
    }

    // The marks of the mask other than specks; false when there are too many to be a label.
    bool CollectMarks(int width, int height) {
        marks_.clear();
        for (int row = 0; row < height; ++row) {
            for (int i = 0; i < width; ++i) {
                if (mask_[static_cast<size_t>(row) * width + i] != 1) {
                    continue;
                }
                int pixels = 0;
                const Extent mark = TraceMark(i, row, width, height, pixels);
                // Specks scattered within reach of each other make a wide mark of few pixels;
                // a printed stroke as long has a pixel for each of its rows or columns.
                if ((mark.Width() <= SPECK_SIDE && mark.Height() <= SPECK_SIDE) ||
                    pixels < std::max(mark.Width(), mark.Height())) {
                    continue;
                }
                if (marks_.size() >= static_cast<size_t>(MAX_LABEL_MARKS)) {
                    return false;
                }
                marks_.push_back(mark);
            }
        }
        return true;
    }

    // The marks gathered from the one nearest the top-left corner in that quarter of the
    // mask, in the mask's coordinates.
    void GatherLabel(int width, int height, Label& found) {
        int start = -1;
        for (size_t k = 0; k < marks_.size(); ++k) {
            const Extent& m = marks_[k];
            if (m.x0 * 2 < width && m.y0 * 2 < height &&
                (start < 0 || m.x0 + m.y0 < marks_[start].x0 + marks_[start].y0)) {
                start = static_cast<int>(k);
            }
        }
        if (start < 0) {
            found = Label();
            return;
        }
        std::vector<bool> taken(marks_.size(), false);
        taken[start] = true;
        Extent label = marks_[start];
        // The marks' median height too, so a label starting with a dash or a broken stroke
        // still gathers its words.
        std::vector<double> heights;
        for (const Extent& m : marks_) {
            heights.push_back(m.Height());
        }
        int lineHeight = std::max(label.Height(), static_cast<int>(Median(heights)));
        int count = 1;
        for (bool grew = true; grew;) {
            grew = false;
            // A word space after a narrow glyph can be wider than the line is high.
            const int across = std::max(3, lineHeight * 3 / 2);
            const int down = std::max(2, lineHeight / 2);
            for (size_t k = 0; k < marks_.size(); ++k) {
                const Extent& m = marks_[k];
                // At most `across` blank columns or `down` blank rows from the label.
                if (taken[k] || m.x1 + across + 1 < label.x0 || m.x0 > label.x1 + across + 1 ||
                    m.y1 + down + 1 < label.y0 || m.y0 > label.y1 + down + 1) {
                    continue;
                }
                taken[k] = true;
                ++count;
                grew = true;
                label = {std::min(label.x0, m.x0), std::min(label.y0, m.y0),
                         std::max(label.x1, m.x1), std::max(label.y1, m.y1)};
                lineHeight = std::max(lineHeight, m.Height());
            }
        }
        found = {label, lineHeight, count};
    }

    // The bounds of the dark mark at (x, y) of the mask and its pixel count; its pixels are
    // cleared. Pixels up to MARK_REACH apart are one mark, so a stroke that a speck or the
    // skew's steps broke is not taken for specks.
    Extent TraceMark(int x, int y, int width, int height, int& pixels) {
        constexpr int MARK_REACH = 2;
        Extent mark = {x, y, x, y};
        pixels = 0;
        stack_.clear();
        stack_.push_back({x, y});
        mask_[static_cast<size_t>(y) * width + x] = 0;
        while (!stack_.empty()) {
            const auto [px, py] = stack_.back();
            stack_.pop_back();
            ++pixels;
            mark = {std::min(mark.x0, px), std::min(mark.y0, py), std::max(mark.x1, px),
                    std::max(mark.y1, py)};
            for (int ny = std::max(py - MARK_REACH, 0); ny <= std::min(py + MARK_REACH, height - 1);
                 ++ny) {
                for (int nx = std::max(px - MARK_REACH, 0);
                     nx <= std::min(px + MARK_REACH, width - 1); ++nx) {
                    uint8_t& m = mask_[static_cast<size_t>(ny) * width + nx];
                    if (m == 1) {
                        m = 0;
                        stack_.push_back({nx, ny});
                    }
                }
            }
        }
        return mark;
    }

    const GreyPicture& picture_;
    int threshold_;
    int bridge_ = BRIDGE; // the widening of the trace being measured
    std::vector<uint8_t> mask_;
    std::vector<std::pair<int, int>> stack_;
    Extent extent_;
    int64_t lightPixels_ = 0;
    std::vector<int> firstRow_, lastRow_, firstColumn_, lastColumn_;
    std::vector<Point> points_[4];
    std::vector<double> scratch_;
    std::vector<Extent> marks_;
};

// Marks every box that holds another box's centre: a frame round other boxes.
void MarkFrames(std::vector<Box>& boxes, int width, int height) {
    constexpr int CELL = 128;
    const int columns = (width + CELL - 1) / CELL, rows = (height + CELL - 1) / CELL;
    std::vector<std::vector<int>> cells(static_cast<size_t>(columns) * rows);
    auto centreX = [](const Box& b) { return (b.x0 + b.x1) / 2; };
    auto centreY = [](const Box& b) { return (b.y0 + b.y1) / 2; };
    for (size_t k = 0; k < boxes.size(); ++k) {
        cells[static_cast<size_t>(centreY(boxes[k]) / CELL) * columns + centreX(boxes[k]) / CELL]
            .push_back(static_cast<int>(k));
    }
    for (Box& outer : boxes) {
        for (int row = outer.y0 / CELL; row <= (outer.y1 - 1) / CELL && !outer.frame; ++row) {
            for (int column = outer.x0 / CELL; column <= (outer.x1 - 1) / CELL; ++column) {
                for (int k : cells[static_cast<size_t>(row) * columns + column]) {
                    const Box& inner = boxes[k];
                    if (&inner != &outer && centreX(inner) >= outer.x0 &&
                        centreX(inner) < outer.x1 && centreY(inner) >= outer.y0 &&
                        centreY(inner) < outer.y1) {
                        outer.frame = true;
                    }
                }
            }
        }
    }
}

// Rows of boxes along the page's skew, top to bottom; each row left to right. A box joins the
// row when it overlaps every box already in it, so a short box beside a tall one starts no row
// of its own and a tall box does not swallow the boxes stacked beside it.
std::vector<FieldRect> InReadingOrder(std::vector<Box>& boxes) {
    std::vector<double> slopes;
    for (const Box& b : boxes) {
        slopes.push_back(b.slope);
    }
    const double skew = slopes.empty() ? 0 : Median(slopes);
    auto level = [skew](const Box& b, double y) { return y - skew * (b.x0 + b.x1) / 2.0; };
    std::sort(boxes.begin(), boxes.end(),
              [&](const Box& a, const Box& b) { return level(a, a.y0) < level(b, b.y0); });
    std::vector<FieldRect> fields;
    size_t rowStart = 0;
    while (rowStart < boxes.size()) {
        double rowBottom = level(boxes[rowStart], boxes[rowStart].y1);
        size_t rowEnd = rowStart + 1;
        while (rowEnd < boxes.size() && level(boxes[rowEnd], boxes[rowEnd].y0) < rowBottom) {
            rowBottom = std::min(rowBottom, level(boxes[rowEnd], boxes[rowEnd].y1));
            ++rowEnd;
        }
        std::sort(boxes.begin() + rowStart, boxes.begin() + rowEnd,
                  [](const Box& a, const Box& b) { return a.x0 < b.x0; });
        for (size_t k = rowStart; k < rowEnd; ++k) {
            fields.push_back(boxes[k].field);
        }
        rowStart = rowEnd;
    }
    return fields;
}

// A short edge's own fit can be a pixel out over its length, more than the skew turns it: the
// short boxes take the page's skew, the median of the long boxes' own.
std::vector<Box> MeasureBoxes(BoxMeasurer& measurer, const std::vector<Candidate>& candidates) {
    constexpr int SKEW_LENGTH = 100;
    auto isLong = [](const Candidate& c) {
        return std::max(c.extent.Width(), c.extent.Height()) >= SKEW_LENGTH;
    };
    std::vector<Box> boxes;
    std::vector<double> slopes;
    for (const Candidate& candidate : candidates) {
        Box box;
        if (isLong(candidate) && measurer.Measure(candidate, NAN, box)) {
            boxes.push_back(box);
            slopes.push_back(box.slope);
        }
    }
    const double skew = slopes.empty() ? NAN : Median(slopes);
    for (const Candidate& candidate : candidates) {
        Box box;
        if (!isLong(candidate) && measurer.Measure(candidate, skew, box)) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

} // namespace

GreyPicture GreyFromBgra(const uint8_t* topRow, int32_t width, int32_t height,
                         std::ptrdiff_t stride) {
    GreyPicture grey;
    if (topRow == nullptr || width <= 0 || height <= 0 ||
        PictureTooLarge(static_cast<uint32_t>(width), static_cast<uint32_t>(height)) ||
        std::abs(stride) < static_cast<std::ptrdiff_t>(width) * 4) {
        return grey;
    }
    grey.width = width;
    grey.height = height;
    grey.pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* bgra = topRow + stride * y;
        uint8_t* out = &grey.pixels[static_cast<size_t>(y) * width];
        for (int32_t x = 0; x < width; ++x, bgra += 4) {
            // ITU-R BT.601 luma, weights in 256ths.
            out[x] = static_cast<uint8_t>((29 * bgra[0] + 150 * bgra[1] + 77 * bgra[2] + 128) >> 8);
        }
    }
    return grey;
}

std::vector<FieldRect> FindBoxes(const GreyPicture& picture) {
    if (!IsValid(picture)) {
        return {};
    }
    const int threshold = DarkThreshold(picture);
    if (threshold <= 0) {
        return {};
    }
    std::vector<Candidate> candidates;
    {
        WidenedDark dark(picture, threshold, 0, picture.width);
        LightAreas areas(picture, candidates);
        for (int y = 0; y < picture.height; ++y) {
            areas.AddRow(y, dark.Row(y));
        }
    }
    BoxMeasurer measurer(picture, threshold);
    std::vector<Box> boxes = MeasureBoxes(measurer, candidates);
    MarkFrames(boxes, picture.width, picture.height);
    std::vector<Box> fields;
    for (Box& box : boxes) {
        if (!box.frame && measurer.AvoidLabel(box)) {
            fields.push_back(box);
        }
    }
    return InReadingOrder(fields);
}
