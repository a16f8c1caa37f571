#include "platform/ui/Package.h"
#include "platform/ui/TextKeys.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"

#include <filesystem>
#include <set>
#include <unordered_map>

namespace rt::ui {

namespace {

std::set<std::string>& ExpectedMissing() {
    static std::set<std::string> names;
    return names;
}

std::set<std::string>& Logged() {
    static std::set<std::string> s;
    return s;
}

float Num(const Json& j, const char* key, float def) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : def;
}

bool Bool(const Json& j, const char* key, bool def) {
    auto it = j.find(key);
    return (it != j.end() && it->is_boolean()) ? it->get<bool>() : def;
}

std::string Str(const Json& j, const char* key, const std::string& def = {}) {
    auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : def;
}

bool Vec2(const Json& j, const char* key, glm::vec2& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

std::string ResolvePath(const std::string& file, const Package* pkg) {
    const std::string gen = "@generated/";
    if (file.rfind(gen, 0) == 0) return Paths::Join(Paths::Generated(), file.substr(gen.size()));
    if (!file.empty() && file[0] == '/') return file;
    return Paths::Join(pkg ? pkg->folder() : Paths::Join(Paths::Content(), "ui"), file);
}

std::unique_ptr<Widget> MakeKind(const std::string& type) {
    if (type == "Button") return std::make_unique<Button>();
    if (type == "Label" || type == "Text") return std::make_unique<Label>();
    if (type == "TextInput") return std::make_unique<TextInput>();
    if (type == "Image") return std::make_unique<Image>();
    if (type == "Loader") return std::make_unique<Loader>();
    if (type == "ProgressBar") return std::make_unique<ProgressBar>();
    if (type == "List") return std::make_unique<List>();
    if (type == "Graph") return std::make_unique<Graph>();
    if (type == "Panel" || type == "Component" || type.empty()) return std::make_unique<Panel>();
    return nullptr;
}

void ApplyTextProps(Label& l, const Json& d) {
    if (!d.contains("fontSize") && !d.contains("textColor") && !d.contains("align") && !d.contains("valign") &&
        !d.contains("wrap") && !d.contains("outline") && !d.contains("outlineColor") && !d.contains("lineSpacing") &&
        !d.contains("text") && !d.contains("autoSize"))
        return;
    TextStyle& st = l.mutableStyle();
    st.size = Num(d, "fontSize", st.size);
    Color c;
    if (ParseColor(Str(d, "textColor"), c)) st.color = c;
    std::string a = Str(d, "align");
    if (a == "left") st.align = TextAlign::Left;
    if (a == "center") st.align = TextAlign::Center;
    if (a == "right") st.align = TextAlign::Right;
    std::string va = Str(d, "valign");
    if (va == "top") st.valign = TextVAlign::Top;
    if (va == "middle") st.valign = TextVAlign::Middle;
    if (va == "bottom") st.valign = TextVAlign::Bottom;
    st.wrap = Bool(d, "wrap", st.wrap);
    st.outline = Num(d, "outline", st.outline);
    if (ParseColor(Str(d, "outlineColor"), c)) st.outlineColor = c;
    st.lineSpacing = Num(d, "lineSpacing", st.lineSpacing);
    l.autoSize = Bool(d, "autoSize", l.autoSize);
    if (d.contains("text")) l.setText(Str(d, "text"));
}

void ApplyKindProps(Widget& w, const Json& d) {
    Color c;
    if (auto* ti = dynamic_cast<TextInput*>(&w)) {
        ApplyTextProps(*ti, d);
        ti->promptText = Str(d, "prompt", ti->promptText);
        ti->maxLength = static_cast<int>(Num(d, "maxLength", static_cast<float>(ti->maxLength)));
        if (ParseColor(Str(d, "promptColor"), c)) ti->promptColor = c;
    } else if (auto* l = dynamic_cast<Label*>(&w)) {
        ApplyTextProps(*l, d);
    } else if (auto* img = dynamic_cast<Image*>(&w)) {
        if (d.contains("url")) img->setIcon(Str(d, "url"));
        if (ParseColor(Str(d, "color"), c)) img->setColor(c);
        std::string fm = Str(d, "fillMethod");
        if (fm == "horizontal") img->fillMethod = FillMethod::Horizontal;
        if (fm == "vertical") img->fillMethod = FillMethod::Vertical;
        if (fm == "radial360") img->fillMethod = FillMethod::Radial360;
        img->fillOrigin = static_cast<int>(Num(d, "fillOrigin", static_cast<float>(img->fillOrigin)));
        img->fillClockwise = Bool(d, "clockwise", img->fillClockwise);
        img->setFillAmount(Num(d, "fillAmount", img->fillAmount()));
        if (auto it = d.find("scale9"); it != d.end() && it->is_array() && it->size() == 4) {
            for (int i = 0; i < 4; ++i) img->scale9[i] = (*it)[static_cast<std::size_t>(i)].get<float>();
        }
    } else if (auto* ld = dynamic_cast<Loader*>(&w)) {
        if (d.contains("url")) ld->setUrl(Str(d, "url"));
        if (ParseColor(Str(d, "color"), c)) ld->setColor(c);
        ld->keepAspect = Bool(d, "keepAspect", ld->keepAspect);
    } else if (auto* g = dynamic_cast<Graph*>(&w)) {
        std::string sh = Str(d, "shape");
        if (sh == "rect") g->shape = GraphShape::Rect;
        if (sh == "ellipse") g->shape = GraphShape::Ellipse;
        if (sh == "empty") g->shape = GraphShape::Empty;
        if (ParseColor(Str(d, "color"), c)) g->setColor(c);
    } else if (auto* b = dynamic_cast<Button*>(&w)) {
        std::string m = Str(d, "mode");
        if (m == "check") b->mode = ButtonMode::Check;
        if (m == "radio") b->mode = ButtonMode::Radio;
        b->downScale = Num(d, "downScale", b->downScale);
        if (d.contains("title")) b->setTitle(Str(d, "title"));
        if (d.contains("icon")) b->setIcon(Str(d, "icon"));
        if (d.contains("selected")) b->setSelected(Bool(d, "selected", false));
    } else if (auto* pb = dynamic_cast<ProgressBar*>(&w)) {
        std::string tt = Str(d, "titleType");
        if (tt == "percent") pb->titleType = ProgressTitle::Percent;
        if (tt == "valueAndMax") pb->titleType = ProgressTitle::ValueAndMax;
        if (tt == "value") pb->titleType = ProgressTitle::Value;
        if (tt == "max") pb->titleType = ProgressTitle::Max;
        if (d.contains("min")) pb->setMin(Num(d, "min", 0));
        if (d.contains("max")) pb->setMax(Num(d, "max", 100));
        if (d.contains("value")) pb->setValue(Num(d, "value", 0));
    } else if (auto* li = dynamic_cast<List*>(&w)) {
        li->defaultItem = Str(d, "defaultItem", li->defaultItem);
        std::string lay = Str(d, "layout");
        if (lay == "column") li->layout = ListLayout::SingleColumn;
        if (lay == "row") li->layout = ListLayout::SingleRow;
        if (lay == "flow_h") li->layout = ListLayout::FlowHorizontal;
        if (lay == "flow_v") li->layout = ListLayout::FlowVertical;
        li->lineGap = Num(d, "lineGap", li->lineGap);
        li->columnGap = Num(d, "columnGap", li->columnGap);
        li->lineCount = static_cast<int>(Num(d, "lineCount", static_cast<float>(li->lineCount)));
        li->scrollEnabled = Bool(d, "scroll", li->scrollEnabled);
        if (d.contains("virtual")) li->setVirtual(Bool(d, "virtual", true));
        if (d.contains("numItems")) li->setNumItems(static_cast<int>(Num(d, "numItems", 0)));
    }
    if (auto* p = dynamic_cast<Panel*>(&w)) {
        p->opaque = Bool(d, "opaque", p->opaque);
        p->clip = Bool(d, "clip", p->clip);
    }
    if (d.contains("textKey")) {
        w.textKey = Str(d, "textKey");
        w.setText(LookupText(w.textKey));
    }
}

void ApplyCommon(Widget& w, const Json& d) {
    if (d.contains("name")) w.setName(Str(d, "name"));
    glm::vec2 v;
    if (Vec2(d, "size", v)) w.setSize(v);
    if (Vec2(d, "xy", v)) w.setXY(v);
    if (Vec2(d, "pivot", v)) w.setPivot(v.x, v.y);
    if (Vec2(d, "scale", v)) w.setScale(v);
    w.setRotation(Num(d, "rotation", w.rotation()));
    w.setAlpha(Num(d, "alpha", w.alpha()));
    w.setVisible(Bool(d, "visible", w.visibleSelf()));
    w.setTouchable(Bool(d, "touchable", w.touchable()));
    w.setSortingOrder(static_cast<int>(Num(d, "sortingOrder", static_cast<float>(w.sortingOrder()))));
    const std::string anchor = Str(d, "anchor");
    if (anchor == "top") w.anchor = Anchor::Top;
    if (anchor == "middle") w.anchor = Anchor::Middle;
    if (anchor == "bottom") w.anchor = Anchor::Bottom;
    if (anchor == "fit") w.anchor = Anchor::Fit;
    if (anchor == "block") w.anchor = Anchor::Block;
    if (d.contains("fitBetween") && d["fitBetween"].is_array() && d["fitBetween"].size() == 2) {
        const Json& b = d["fitBetween"];
        if (b[0].is_string()) w.fitAbove = b[0].get<std::string>();
        if (b[1].is_string()) w.fitBelow = b[1].get<std::string>();
    }
    std::string fill = Str(d, "fill");
    if (fill == "width" || fill == "both") w.fillWidth = true;
    if (fill == "height" || fill == "both") w.fillHeight = true;
}

int PageOf(const Controller& c, const std::string& key) {
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::stoi(key);
    return c.PageIndex(key);
}

Controller* FindController(Panel* scope, const std::string& name) {
    for (Panel* p = scope; p; p = p->parent()) {
        if (Controller* c = p->GetController(name)) return c;
    }
    return nullptr;
}

void ApplyGears(Widget& w, const Json& d, Panel* scope, const Package* pkg) {
    auto it = d.find("gears");
    if (it == d.end() || !it->is_object()) return;
    for (auto& [ctlName, spec] : it->items()) {
        Controller* c = FindController(scope, ctlName);
        if (!c) {
            Packages::LogOnce(Cat("gear:", pkg ? pkg->name() : "", ":", w.name(), ":", ctlName),
                              Cat("UI包缺少控制器-->>>包:", pkg ? pkg->name() : "", " 对象:", w.name(), " 控制器:", ctlName));
            continue;
        }
        for (auto& [kind, val] : spec.items()) {
            Gear g;
            g.controller = c;
            if (kind == "visible") {
                g.kind = GearKind::Visible;
                for (const auto& p : val) {
                    int page = p.is_number() ? p.get<int>() : PageOf(*c, p.is_string() ? p.get<std::string>() : "");
                    if (page >= 0) g.visiblePages.push_back(page);
                }
            } else {
                if (kind == "xy") {
                    g.kind = GearKind::XY;
                    g.defaultValue.xy = w.xy();
                } else if (kind == "color") {
                    g.kind = GearKind::Color;
                    g.defaultValue.color = w.color();
                } else if (kind == "text") {
                    g.kind = GearKind::Text;
                    g.defaultValue.text = w.text();
                } else if (kind == "textKey") {
                    g.kind = GearKind::Text;
                    g.textByKey = true;
                    g.defaultValue.text = w.textKey;
                } else if (kind == "icon") {
                    g.kind = GearKind::Icon;
                    g.defaultValue.text = w.icon();
                } else {
                    Packages::LogOnce(Cat("gearkind:", kind), Cat("UI包未知的控制属性-->>>", kind));
                    continue;
                }
                if (!val.is_object()) continue;
                for (auto& [pageKey, pv] : val.items()) {
                    int page = PageOf(*c, pageKey);
                    if (page < 0) continue;
                    GearValue gv = g.defaultValue;
                    if (g.kind == GearKind::XY && pv.is_array() && pv.size() >= 2) {
                        gv.xy = {pv[0].get<float>(), pv[1].get<float>()};
                    } else if (g.kind == GearKind::Color && pv.is_string()) {
                        ParseColor(pv.get<std::string>(), gv.color);
                    } else if (pv.is_string()) {
                        gv.text = pv.get<std::string>();
                    }
                    g.pageValues[page] = gv;
                }
            }
            w.gears.push_back(g);
            w.ApplyGear(w.gears.back());
        }
    }
}

bool ParseProp(const std::string& name, TransitionProp& out) {
    static const std::pair<const char*, TransitionProp> kProps[] = {
        {"xy", TransitionProp::XY},         {"size", TransitionProp::Size},       {"scale", TransitionProp::Scale},
        {"pivot", TransitionProp::Pivot},   {"alpha", TransitionProp::Alpha},     {"rotation", TransitionProp::Rotation},
        {"color", TransitionProp::Color},   {"visible", TransitionProp::Visible}, {"text", TransitionProp::Text},
        {"icon", TransitionProp::Icon},
    };
    for (const auto& [n, p] : kProps) {
        if (name == n) {
            out = p;
            return true;
        }
    }
    return false;
}

void ReadValues(const Json& v, TransitionProp prop, float out[4]) {
    if (prop == TransitionProp::Color && v.is_string()) {
        Color c;
        ParseColor(v.get<std::string>(), c);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
        return;
    }
    if (v.is_number()) {
        out[0] = v.get<float>();
        return;
    }
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.size() && i < 4; ++i) {
            if (v[i].is_number()) out[i] = v[i].get<float>();
        }
    }
}

void AddTransitions(Panel& p, const Json& d, const Package* pkg) {
    auto it = d.find("transitions");
    if (it == d.end() || !it->is_array()) return;
    for (const auto& td : *it) {
        auto t = std::make_unique<Transition>(Str(td, "name"));
        t->autoPlay = Bool(td, "autoPlay", false);
        t->autoPlayTimes = static_cast<int>(Num(td, "autoPlayTimes", -1));
        if (auto items = td.find("items"); items != td.end() && items->is_array()) {
            for (const auto& idef : *items) {
                TransitionItem item;
                if (!ParseProp(Str(idef, "prop"), item.prop)) {
                    Packages::LogOnce(Cat("tprop:", pkg ? pkg->name() : "", t->name(), Str(idef, "prop")),
                                      Cat("UI动效属性未知-->>>包:", pkg ? pkg->name() : "", " 动效:", t->name(),
                                          " 属性:", Str(idef, "prop")));
                    continue;
                }
                item.time = Num(idef, "time", 0);
                item.duration = Num(idef, "duration", 0);
                item.target = Str(idef, "target");
                std::string ease = Str(idef, "ease", "Quad.Out");
                if (!ParseEase(ease, item.ease)) item.ease = Ease::QuadOut;
                if (idef.contains("from")) {
                    ReadValues(idef["from"], item.prop, item.from);
                    item.hasFrom = true;
                }
                if (idef.contains("to")) ReadValues(idef["to"], item.prop, item.to);
                if (item.prop == TransitionProp::Visible) item.boolValue = Bool(idef, "value", true);
                if (item.prop == TransitionProp::Text || item.prop == TransitionProp::Icon)
                    item.textValue = Str(idef, "value");
                t->items().push_back(item);
            }
        }
        p.AddTransition(std::move(t));
    }
}

std::unique_ptr<Widget> BuildImpl(const Json& def, Package* ctx, Panel* scope, int depth);

// The body of a component definition (its kind, size, controllers, children, transitions).
std::unique_ptr<Widget> BuildComponent(const Json& cdef, Package* pkg, int depth) {
    std::string ext = Str(cdef, "extends", "Panel");
    auto w = MakeKind(ext);
    if (!w || !dynamic_cast<Panel*>(w.get())) {
        Packages::LogOnce(Cat("extends:", pkg ? pkg->name() : "", ext),
                          Cat("UI包组件类型未知-->>>包:", pkg ? pkg->name() : "", " 类型:", ext));
        w = std::make_unique<Panel>();
    }
    auto* panel = static_cast<Panel*>(w.get());
    ApplyCommon(*w, cdef);
    if (auto it = cdef.find("controllers"); it != cdef.end() && it->is_array()) {
        for (const auto& cd : *it) {
            std::vector<std::string> pages;
            if (auto pg = cd.find("pages"); pg != cd.end() && pg->is_array()) {
                for (const auto& p : *pg) pages.push_back(p.is_string() ? p.get<std::string>() : rt::Dump(p));
            }
            if (pages.empty()) pages.push_back("0");
            auto* c = panel->AddController(std::make_unique<Controller>(Str(cd, "name"), std::move(pages)));
            int sel = static_cast<int>(Num(cd, "selected", 0));
            if (sel > 0 && sel < c->pageCount()) c->setSelectedIndex(sel);
        }
    }
    if (auto it = cdef.find("children"); it != cdef.end() && it->is_array()) {
        for (const auto& cd : *it) {
            if (auto child = BuildImpl(cd, pkg, panel, depth + 1)) panel->AddChild(std::move(child));
        }
    }
    AddTransitions(*panel, cdef, pkg);
    if (auto* pb = dynamic_cast<ProgressBar*>(panel)) pb->Bind();
    ApplyKindProps(*w, cdef);
    return w;
}

std::unique_ptr<Widget> BuildImpl(const Json& def, Package* ctx, Panel* scope, int depth) {
    if (!def.is_object()) return nullptr;
    if (depth > 32) {
        LogError("UI包组件嵌套过深(可能循环引用)");
        return nullptr;
    }
    std::unique_ptr<Widget> w;
    std::string compName = Str(def, "component");
    std::string url = Str(def, "url");
    if (!compName.empty() || (!url.empty() && Str(def, "type") != "Image" && Str(def, "type") != "Loader")) {
        Package* pkg = ctx;
        std::string cname = compName;
        if (compName.empty()) {
            std::string pname;
            if (!Packages::ParseURL(url, pname, cname)) {
                Packages::LogOnce("badurl:" + url, Cat("UI组件地址无效-->>>", url));
                return nullptr;
            }
            pkg = Packages::Require(pname);
        }
        const Json* cdef = pkg ? pkg->Component(cname) : nullptr;
        if (!cdef) {
            Packages::LogOnce(Cat("comp:", pkg ? pkg->name() : "", "/", cname),
                              Cat("UI包缺少组件-->>>包:", pkg ? pkg->name() : "?", " 组件:", cname));
            w = std::make_unique<Panel>();
        } else {
            w = BuildComponent(*cdef, pkg, depth);
        }
        // The instance's own settings override the component's.
        ApplyCommon(*w, def);
        ApplyKindProps(*w, def);
    } else if (def.contains("children") || def.contains("controllers") || def.contains("transitions")) {
        Json cdef = def;
        if (!cdef.contains("extends")) cdef["extends"] = Str(def, "type", "Panel");
        w = BuildComponent(cdef, ctx, depth);
    } else {
        std::string type = Str(def, "type", "Panel");
        w = MakeKind(type);
        if (!w) {
            Packages::LogOnce(Cat("type:", ctx ? ctx->name() : "", type),
                              Cat("UI包对象类型未知-->>>包:", ctx ? ctx->name() : "", " 类型:", type));
            w = std::make_unique<Panel>();
        }
        ApplyCommon(*w, def);
        ApplyKindProps(*w, def);
    }
    ApplyGears(*w, def, scope, ctx);
    return w;
}

}  // namespace

bool ParseColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char ch = text[i];
        unsigned d;
        if (ch >= '0' && ch <= '9') {
            d = static_cast<unsigned>(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            d = static_cast<unsigned>(ch - 'a' + 10);
        } else if (ch >= 'A' && ch <= 'F') {
            d = static_cast<unsigned>(ch - 'A' + 10);
        } else {
            return false;
        }
        v = v * 16 + d;
    }
    if (text.size() == 7) v = (v << 8) | 0xff;
    out = Color::FromHex(v);
    return true;
}

bool Package::HasComponent(const std::string& name) const { return Component(name) != nullptr; }

const Json* Package::Component(const std::string& name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &*it;
}

PackageImage* Package::Image(const std::string& resource) {
    auto it = images_.find(resource);
    if (it != images_.end()) return it->second.path.empty() ? nullptr : &it->second;
    // Image folders answer any resource whose PNG they hold; misses are remembered.
    PackageImage img;
    for (const auto& dir : imageDirs_) {
        std::string p = ResolvePath(dir + "/" + resource + ".png", this);
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) {
            img.path = p;
            break;
        }
    }
    auto& slot = images_[resource];
    slot = img;
    return slot.path.empty() ? nullptr : &slot;
}

std::map<std::string, std::unique_ptr<Package>>& Packages::All() {
    static std::map<std::string, std::unique_ptr<Package>> all;
    return all;
}

Package* Packages::AddPackageFromJson(const Json& json, const std::string& folder) {
    if (!json.is_object()) return nullptr;
    auto pkg = std::make_unique<Package>();
    pkg->name_ = Str(json, "name");
    pkg->folder_ = folder.empty() ? Paths::Join(Paths::Content(), "ui") : folder;
    if (auto it = json.find("components"); it != json.end() && it->is_object()) pkg->components_ = *it;
    if (auto it = json.find("imageDirs"); it != json.end() && it->is_array()) {
        for (const auto& d : *it) {
            if (d.is_string()) pkg->imageDirs_.push_back(d.get<std::string>());
        }
    }
    if (auto it = json.find("resources"); it != json.end() && it->is_object()) {
        for (auto& [rname, rdef] : it->items()) {
            PackageImage img;
            img.path = ResolvePath(Str(rdef, "file"), pkg.get());
            if (auto s9 = rdef.find("scale9"); s9 != rdef.end() && s9->is_array() && s9->size() == 4) {
                for (int i = 0; i < 4; ++i) img.scale9[i] = (*s9)[static_cast<std::size_t>(i)].get<float>();
            }
            pkg->images_[rname] = img;
        }
    }
    if (pkg->name_.empty()) {
        LogError("UI包没有名字");
        return nullptr;
    }
    Package* raw = pkg.get();
    All()[raw->name_] = std::move(pkg);
    return raw;
}

Package* Packages::AddPackage(const std::string& path) {
    std::string stem = std::filesystem::path(path).filename().string();
    if (Package* p = GetByName(stem)) return p;
    if (path.find("..") != std::string::npos) {
        LogError(Cat("UI包路径无效-->>>", path));
        return nullptr;
    }
    std::string file = Paths::Join(Paths::Join(Paths::Content(), "ui"), path + ".json");
    std::string text;
    if (!ReadTextFile(file, text)) {
        if (ExpectedMissing().count(stem) || ExpectedMissing().count(path)) {
            LogOnce("pkgfile:" + path, Cat("UI包缺失-->>>", path, " (尚未制作,显示替代页面)"), LogLevel::Info);
        } else {
            LogOnce("pkgfile:" + path, Cat("UI包缺失-->>>", path, " 文件:", file));
        }
        return nullptr;
    }
    std::string error;
    auto json = ParseJsonObject(text, &error);
    if (!json) {
        LogOnce("pkgbad:" + path, Cat("UI包无法解析-->>>", path, " ", error));
        return nullptr;
    }
    if (!json->contains("name")) (*json)["name"] = stem;
    Package* p = AddPackageFromJson(*json, std::filesystem::path(file).parent_path().string());
    if (p) LogInfo(Cat("UI包已加载-->>>", p->name()));
    return p;
}

Package* Packages::GetByName(const std::string& name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : it->second.get();
}

Package* Packages::Require(const std::string& name) {
    if (Package* p = GetByName(name)) return p;
    return AddPackage(name + "/" + name);
}

namespace {
unsigned g_generation = 1;
}

unsigned Packages::Generation() { return g_generation; }

void Packages::RemoveAll() {
    All().clear();
    ++g_generation;
}

bool Packages::SetImageFile(const std::string& package, const std::string& resource, const std::string& path) {
    Package* pkg = Require(package);
    if (!pkg || resource.empty()) return false;
    if (path.empty()) {
        pkg->images_.erase(resource);  // found in the image folders again
    } else {
        PackageImage img;
        img.path = path;
        pkg->images_[resource] = img;
    }
    ++g_generation;
    return true;
}

PackageImage* ImageRef::Get() {
    if (url_.empty()) return nullptr;
    if (!resolved_ || generation_ != Packages::Generation()) {
        image_ = Packages::ResolveImage(url_);
        generation_ = Packages::Generation();
        resolved_ = true;
    } else if (image_ && !image_->loadTried) {
        Packages::EnsureLoaded(*image_, url_);
    }
    return image_;
}

std::string Packages::URL(const std::string& package, const std::string& resource) {
    return "ui://" + package + "/" + resource;
}

bool Packages::ParseURL(const std::string& url, std::string& package, std::string& resource) {
    const std::string scheme = "ui://";
    if (url.rfind(scheme, 0) != 0) return false;
    auto slash = url.find('/', scheme.size());
    if (slash == std::string::npos || slash == scheme.size() || slash + 1 >= url.size()) return false;
    package = url.substr(scheme.size(), slash - scheme.size());
    resource = url.substr(slash + 1);
    return true;
}

std::unique_ptr<Widget> Packages::CreateObject(const std::string& package, const std::string& component) {
    Package* pkg = Require(package);
    const Json* def = pkg ? pkg->Component(component) : nullptr;
    if (!def) {
        if (pkg)
            LogOnce(Cat("comp:", package, "/", component), Cat("UI包缺少组件-->>>包:", package, " 组件:", component));
        return nullptr;
    }
    auto w = BuildComponent(*def, pkg, 0);
    w->setName(component);
    return w;
}

std::unique_ptr<Widget> Packages::CreateObjectFromURL(const std::string& url) {
    std::string p, r;
    if (!ParseURL(url, p, r)) {
        LogOnce("badurl:" + url, Cat("UI组件地址无效-->>>", url));
        return nullptr;
    }
    return CreateObject(p, r);
}

std::unique_ptr<Widget> Packages::Build(const Json& def, Package* context) { return BuildImpl(def, context, nullptr, 0); }

namespace {
// URLs already resolved, for as long as no package is removed: a widget that
// changes its icon to one seen before (list items while scrolling) finds it
// without parsing the URL again, and so without allocating.
struct ResolvedImages {
    unsigned generation = ~0u;
    std::unordered_map<std::string, PackageImage*> byUrl;
};
ResolvedImages& Resolved() {
    static ResolvedImages r;
    return r;
}
}  // namespace

PackageImage* Packages::ResolveImage(const std::string& url) {
    ResolvedImages& cache = Resolved();
    if (cache.generation != Generation()) {
        cache.byUrl.clear();
        cache.generation = Generation();
    }
    if (auto it = cache.byUrl.find(url); it != cache.byUrl.end()) {
        EnsureLoaded(*it->second, url);
        return it->second;
    }
    std::string p, r;
    if (!ParseURL(url, p, r)) {
        LogOnce("badurl:" + url, Cat("UI资源地址无效-->>>", url));
        return nullptr;
    }
    Package* pkg = GetByName(p);
    if (!pkg) pkg = Require(p);
    PackageImage* img = pkg ? pkg->Image(r) : nullptr;
    if (!img) {
        LogOnce("res:" + url, Cat("UI资源缺失-->>>", url));
        return nullptr;
    }
    EnsureLoaded(*img, url);
    cache.byUrl.emplace(url, img);
    return img;
}

void Packages::EnsureLoaded(PackageImage& img, const std::string& url) {
    Canvas2D* canvas = GetCanvas();
    if (!canvas || img.loadTried) return;
    img.loadTried = true;
    img.id = canvas->LoadImage(img.path);
    if (img.id) {
        img.size = canvas->ImageSize(img.id);
    } else {
        LogOnce("resload:" + url, Cat("UI资源无法读取-->>>", url, " 文件:", img.path));
    }
}

bool Packages::LogOnce(const std::string& key, const std::string& line, LogLevel level) {
    if (!Logged().insert(key).second) return false;
    Log(level, line);
    return true;
}

void Packages::ExpectMissing(const std::string& package) { ExpectedMissing().insert(package); }

void Packages::ForgetLogged() { Logged().clear(); }

}  // namespace rt::ui
