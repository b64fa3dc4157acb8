#include "platform/vcl/Classes.h"

#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WinBase.h"

#include <string_view>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

// ---- TObject ----

namespace {

struct VclClassEntry {
    std::string base;
    TComponentFactory factory;
};

std::map<std::string, VclClassEntry>& VclClassTable()
{
    static std::map<std::string, VclClassEntry> table;
    return table;
}

std::string VclKey(const std::string& name) { return UpperCase(name); }

} // namespace

void RegisterVclClass(const std::string& name, const std::string& baseName, TComponentFactory factory)
{
    VclClassTable()[VclKey(name)] = VclClassEntry{baseName, std::move(factory)};
}

std::string VclBaseClassName(const std::string& name)
{
    auto it = VclClassTable().find(VclKey(name));
    return it == VclClassTable().end() ? std::string() : it->second.base;
}

std::vector<std::string> TObject::ClassChain() const
{
    std::vector<std::string> chain;
    std::string n = ClassName();
    while (!n.empty() && chain.size() < 64) {
        chain.push_back(n);
        n = VclBaseClassName(n);
    }
    return chain;
}

bool TObject::InheritsFromName(const std::string& className) const
{
    for (const std::string& n : ClassChain())
        if (CompareText(n, className) == 0)
            return true;
    return false;
}

// ---- TPropValue ----

bool TPropValue::AsBool() const
{
    if (kind == Ident) {
        if (CompareText(text, "True") == 0)
            return true;
        if (CompareText(text, "False") == 0)
            return false;
    }
    if (kind == Integer)
        return integer != 0;
    throw EReadError("Invalid property value: a Boolean expected");
}

long long TPropValue::AsInteger() const
{
    if (kind == Integer)
        return integer;
    throw EReadError("Invalid property value: an integer expected");
}

long double TPropValue::AsFloat() const
{
    if (kind == Float)
        return real;
    if (kind == Integer)
        return static_cast<long double>(integer);
    throw EReadError("Invalid property value: a number expected");
}

const std::string& TPropValue::AsString() const
{
    if (kind == String || kind == Ident)
        return text;
    throw EReadError("Invalid property value: a text expected");
}

bool TPersistent::SetProperty(const std::string&, const TPropValue&) { return false; }

// ---- TComponent ----

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    state_ |= csDestroying;
    for (TComponent* c : std::vector<TComponent*>(freeNotifies_)) {
        c->RemoveFreeNotification(this);
        c->Notification(this, opRemove);
    }
    freeNotifies_.clear();
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Unlinked first, so that the child's own destructor does not come back here.
        components_.pop_back();
        if (!c->name_.empty())
            byName_.erase(UpperCase(c->name_));
        c->owner_ = nullptr;
        delete c;
    }
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->owner_ == this)
        return;
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    if (!component->name_.empty() && FindComponent(component->name_))
        throw EComponentError("A component named " + component->name_ + " already exists");
    components_.push_back(component);
    if (!component->name_.empty())
        byName_[UpperCase(component->name_)] = component;
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end())
        return;
    components_.erase(it);
    if (!component->name_.empty()) {
        auto n = byName_.find(UpperCase(component->name_));
        if (n != byName_.end() && n->second == component)
            byName_.erase(n);
    }
    component->owner_ = nullptr;
    if (!(state_ & csDestroying))
        Notification(component, opRemove);
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    auto it = byName_.find(UpperCase(name));
    return it == byName_.end() ? nullptr : it->second;
}

void TComponent::SetName(const std::string& name)
{
    if (name == name_)
        return;
    bool ok = name.empty() || std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_';
    for (char c : name)
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok)
        throw EComponentError("'" + name + "' is not a valid component name");
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    if (owner_) {
        if (!name_.empty())
            owner_->byName_.erase(UpperCase(name_));
        if (!name.empty())
            owner_->byName_[UpperCase(name)] = this;
    }
    name_ = name;
}

void TComponent::Loaded() { state_ &= ~csLoading; }

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component) {
        auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
        if (it != freeNotifies_.end())
            freeNotifies_.erase(it);
        for (TComponent* c : std::vector<TComponent*>(components_))
            if (c != component)
                c->Notification(component, operation);
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
    if (it != freeNotifies_.end())
        freeNotifies_.erase(it);
}

void TComponent::SetParentComponent(TComponent*) {}

bool TComponent::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Name") {
        SetName(value.AsString());
        return true;
    }
    if (std::string_view(name) == "Tag") {
        Tag = static_cast<int>(value.AsInteger());
        return true;
    }
    return TPersistent::SetProperty(name, value);
}

const std::any* TComponent::FindMethod(const std::string& name) const
{
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

// ---- TStrings ----

void TStrings::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TStrings::Put(int i, const std::string& s)
{
    if (i < 0 || i >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
    items_[static_cast<size_t>(i)] = s;
    Changed();
}

int TStrings::Add(const std::string& s)
{
    items_.push_back(s);
    Changed();
    return Count() - 1;
}

void TStrings::Insert(int i, const std::string& s)
{
    if (i < 0 || i > Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
    items_.insert(items_.begin() + i, s);
    Changed();
}

void TStrings::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
    items_.erase(items_.begin() + i);
    Changed();
}

void TStrings::Clear()
{
    if (items_.empty())
        return;
    items_.clear();
    Changed();
}

int TStrings::IndexOf(const std::string& s) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (CompareText(items_[i], s) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string TStrings::Text() const
{
    std::string r;
    for (const std::string& s : items_)
        r += s + "\r\n";
    return r;
}

void TStrings::SetText(const std::string& text)
{
    items_.clear();
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        std::string line = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        items_.push_back(line);
        if (e == std::string::npos)
            break;
        b = e + 1;
    }
    Changed();
}

void TStrings::Assign(const std::vector<std::string>& items)
{
    items_ = items;
    Changed();
}

bool TStrings::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Strings") {
        if (value.kind != TPropValue::List)
            throw EReadError("Invalid property value: a string list expected");
        Assign(value.items);
        return true;
    }
    return false;
}

// ---- The form reader ----

namespace {

inline bool FormIsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool FormIsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool FormIsIdentChar(char c) { return FormIsAlpha(c) || FormIsDigit(c) || c == '_'; }
inline bool FormIsHex(char c) { return FormIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline char FormLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

class FormLexer {
public:
    explicit FormLexer(const std::string& text) : s_(text) {}

    int Line() const { return line_; }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EReadError("Form file line " + std::to_string(line_) + ": " + what);
    }
    void SkipBlanks()
    {
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '\n') {
                ++line_;
                ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++p_;
            } else {
                break;
            }
        }
    }
    bool AtEnd()
    {
        SkipBlanks();
        return p_ >= s_.size();
    }
    char Peek()
    {
        SkipBlanks();
        return p_ < s_.size() ? s_[p_] : '\0';
    }
    void Expect(char c)
    {
        if (Peek() != c)
            Fail(std::string("'") + c + "' expected");
        ++p_;
    }
    // An identifier, with dots inside ("Font.Height").
    std::string Ident()
    {
        SkipBlanks();
        const size_t b = p_;
        while (p_ < s_.size() &&
               (FormIsIdentChar(s_[p_]) || (s_[p_] == '.' && p_ > b)))
            ++p_;
        if (p_ == b || FormIsDigit(s_[b]))
            Fail("identifier expected");
        return s_.substr(b, p_ - b);
    }
    bool PeekIdent(const char* word)
    {
        SkipBlanks();
        const size_t n = std::char_traits<char>::length(word);
        if (p_ + n > s_.size())
            return false;
        for (size_t i = 0; i < n; ++i)
            if (FormLower(s_[p_ + i]) != word[i])
                return false;
        return p_ + n == s_.size() || !FormIsIdentChar(s_[p_ + n]);
    }

    TPropValue Value()
    {
        TPropValue v;
        const char c = Peek();
        if (c == '\'' || c == '#') {
            v.kind = TPropValue::String;
            v.text = StringValue();
        } else if (c == '-' || c == '+' || c == '$' || FormIsDigit(c)) {
            Number(v);
        } else if (c == '[') {
            v.kind = TPropValue::Set;
            ++p_;
            if (Peek() != ']') {
                for (;;) {
                    v.items.push_back(Ident());
                    if (Peek() == ',') {
                        ++p_;
                        continue;
                    }
                    break;
                }
            }
            Expect(']');
        } else if (c == '(') {
            v.kind = TPropValue::List;
            ++p_;
            while (Peek() != ')') {
                if (AtEnd())
                    Fail("')' expected");
                const char d = Peek();
                if (d == '\'' || d == '#') {
                    v.items.push_back(StringValue());
                } else {
                    TPropValue n;
                    Number(n);
                    v.items.push_back(n.kind == TPropValue::Integer ? std::to_string(n.integer) : FloatToStrGeneral(n.real, 18));
                }
            }
            ++p_;
        } else if (c == '{') {
            v.kind = TPropValue::Binary;
            ++p_;
            while (Peek() != '}') {
                if (AtEnd())
                    Fail("'}' expected");
                const char d = s_[p_++];
                if (!FormIsHex(d))
                    Fail("hexadecimal digit expected");
                v.text += d;
            }
            ++p_;
            if (v.text.size() % 2)
                Fail("odd number of hexadecimal digits");
        } else if (c == '<') {
            v.kind = TPropValue::Collection;
            ++p_;
            while (Peek() != '>') {
                if (AtEnd() || !PeekIdent("item"))
                    Fail("item expected");
                Ident();
                std::vector<std::pair<std::string, TPropValue>> props;
                while (!PeekIdent("end")) {
                    if (AtEnd())
                        Fail("end expected");
                    std::string name = Ident();
                    Expect('=');
                    props.emplace_back(name, Value());
                }
                Ident();
                v.collection.push_back(std::move(props));
            }
            ++p_;
        } else if (FormIsAlpha(c) || c == '_') {
            v.kind = TPropValue::Ident;
            v.text = Ident();
        } else {
            Fail("value expected");
        }
        return v;
    }

private:
    std::string StringValue()
    {
        std::string r;
        for (;;) {
            const char c = Peek();
            if (c == '\'') {
                ++p_;
                for (;;) {
                    if (p_ >= s_.size() || s_[p_] == '\n')
                        Fail("unterminated string");
                    if (s_[p_] == '\'') {
                        if (p_ + 1 < s_.size() && s_[p_ + 1] == '\'') {
                            r += '\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    r += s_[p_++];
                }
            } else if (c == '#') {
                ++p_;
                const size_t b = p_;
                while (p_ < s_.size() && FormIsDigit(s_[p_]))
                    ++p_;
                if (p_ == b || p_ - b > 3)
                    Fail("character number expected");
                const int n = std::stoi(s_.substr(b, p_ - b));
                if (n > 255)
                    Fail("character number out of range");
                r += static_cast<char>(n);
            } else {
                break;
            }
            // "'a'#13'b'" is one string; "'a' + 'b'" too, also across lines; "'a' 'b'" are two
            // items of a list.
            const size_t after = p_;
            const int afterLine = line_;
            if (p_ < s_.size() && (s_[p_] == '\'' || s_[p_] == '#'))
                continue;
            if (Peek() == '+') {
                ++p_;
                const char d = Peek();
                if (d != '\'' && d != '#')
                    Fail("string expected after '+'");
            } else {
                p_ = after;
                line_ = afterLine;
                break;
            }
        }
        return r;
    }
    void Number(TPropValue& v)
    {
        SkipBlanks();
        size_t b = p_;
        bool neg = false;
        if (s_[p_] == '-' || s_[p_] == '+') {
            neg = s_[p_] == '-';
            ++p_;
        }
        if (p_ < s_.size() && s_[p_] == '$') {
            ++p_;
            const size_t h = p_;
            while (p_ < s_.size() && FormIsHex(s_[p_]))
                ++p_;
            if (p_ == h || p_ - h > 16)
                Fail("hexadecimal number expected");
            v.kind = TPropValue::Integer;
            v.integer = static_cast<long long>(std::stoull(s_.substr(h, p_ - h), nullptr, 16));
            // $FFFFFFFF-style colours and flags are 32-bit values.
            if (p_ - h <= 8)
                v.integer = static_cast<int>(static_cast<unsigned>(v.integer));
            if (neg)
                v.integer = -v.integer;
            return;
        }
        while (p_ < s_.size() && (FormIsDigit(s_[p_]) || s_[p_] == '.' || s_[p_] == 'e' ||
                                  s_[p_] == 'E' ||
                                  ((s_[p_] == '-' || s_[p_] == '+') && p_ > b && (s_[p_ - 1] == 'e' || s_[p_ - 1] == 'E'))))
            ++p_;
        const std::string t = s_.substr(b, p_ - b);
        const bool real = t.find_first_of(".eE") != std::string::npos;
        try {
            if (real) {
                v.kind = TPropValue::Float;
                // The file's separator is always ".".
                const char saved = DecimalSeparator;
                DecimalSeparator = '.';
                try {
                    v.real = StrToFloat(t);
                } catch (...) {
                    DecimalSeparator = saved;
                    throw;
                }
                DecimalSeparator = saved;
            } else {
                v.kind = TPropValue::Integer;
                size_t used = 0;
                v.integer = std::stoll(t, &used, 10);
                if (used != t.size())
                    Fail("number expected");
            }
        } catch (const EReadError&) {
            throw;
        } catch (...) {
            Fail("number expected: " + t);
        }
    }

    const std::string& s_;
    size_t p_ = 0;
    int line_ = 1;
};

TFormNode ParseObject(FormLexer& lx, int depth)
{
    if (depth > 64)
        lx.Fail("objects nested too deeply");
    TFormNode node;
    node.line = lx.Line();
    node.properties.reserve(8);
    node.propertyLines.reserve(8);
    if (lx.PeekIdent("object")) {
        lx.Ident();
    } else if (lx.PeekIdent("inherited")) {
        lx.Ident();
        node.inherited = true;
    } else {
        lx.Fail("object expected");
    }
    node.name = lx.Ident();
    if (lx.Peek() == ':') {
        lx.Expect(':');
        node.className = lx.Ident();
    } else {
        node.className = node.name;
        node.name.clear();
    }
    for (;;) {
        if (lx.AtEnd())
            lx.Fail("end expected");
        if (lx.PeekIdent("end")) {
            lx.Ident();
            break;
        }
        if (lx.PeekIdent("object") || lx.PeekIdent("inherited")) {
            node.children.push_back(ParseObject(lx, depth + 1));
            continue;
        }
        const int line = lx.Line();
        std::string name = lx.Ident();
        lx.Expect('=');
        node.properties.emplace_back(name, lx.Value());
        node.propertyLines.push_back(line);
    }
    return node;
}

void ApplyProperties(TComponent& root, TComponent& target, const TFormNode& node)
{
    for (size_t i = 0; i < node.properties.size(); ++i) {
        const std::string& name = node.properties[i].first;
        const TPropValue& stored = node.properties[i].second;
        auto where = [&] { return "Form file line " + std::to_string(node.propertyLines[i]) + ": "; };
        // An identifier given to an event names a method of the root.
        TPropValue event;
        const bool isEvent = stored.kind == TPropValue::Ident && name.size() > 2 && name.compare(0, 2, "On") == 0;
        if (isEvent) {
            const std::any* m = root.FindMethod(stored.text);
            if (!m)
                throw EReadError(where() + "method " + stored.text + " not found in " + root.ClassName());
            event = stored;
            event.method = *m;
        }
        const TPropValue& value = isEvent ? event : stored;
        try {
            if (!target.SetProperty(name, value))
                throw EReadError("Property " + name + " does not exist in " + target.ClassName());
        } catch (const EReadError& e) {
            throw EReadError(where() + "Error reading " + target.Name() + "." + name + ": " + e.what());
        } catch (const Exception& e) {
            throw EReadError(where() + "Error reading " + target.Name() + "." + name + ": " + e.what());
        }
    }
}

void MakeChildren(TComponent& root, TComponent& parent, const TFormNode& node, std::vector<TComponent*>& made)
{
    for (const TFormNode& child : node.children) {
        TComponent* c = nullptr;
        if (child.inherited) {
            c = root.FindComponent(child.name);
            if (!c)
                throw EReadError("Form file line " + std::to_string(child.line) + ": inherited component " + child.name +
                                 " not found");
        } else {
            auto it = VclClassTable().find(VclKey(child.className));
            if (it == VclClassTable().end() || !it->second.factory)
                throw EClassNotFound("Form file line " + std::to_string(child.line) + ": Class " + child.className +
                                     " not found");
            c = it->second.factory(&root);
            made.push_back(c);
            c->SetLoading(true);
            try {
                c->SetName(child.name);
            } catch (const Exception& e) {
                throw EReadError("Form file line " + std::to_string(child.line) + ": " + e.what());
            }
        }
        c->SetLoading(true);
        c->SetParentComponent(parent.ChildParent());
        ApplyProperties(root, *c, child);
        MakeChildren(root, *c, child, made);
    }
}

} // namespace

TFormNode ParseFormText(const std::string& text)
{
    FormLexer lx(text);
    TFormNode top = ParseObject(lx, 0);
    if (!lx.AtEnd())
        lx.Fail("text after the last end");
    return top;
}

void RegisterVclControls();

void ApplyFormTree(TComponent& root, const TFormNode& tree)
{
    RegisterVclControls();
    std::vector<TComponent*> made;
    // The top object names the root's class or one of its bases.
    if (!tree.className.empty() && !root.InheritsFromName(tree.className) &&
        CompareText(tree.className, root.ClassName()) != 0)
        throw EReadError("Form file line " + std::to_string(tree.line) + ": the form is a " + tree.className +
                         ", not a " + root.ClassName());
    root.SetLoading(true);
    try {
        if (!tree.name.empty()) {
            try {
                root.SetName(tree.name);
            } catch (const EComponentError& e) {
                throw EReadError("Form file line " + std::to_string(tree.line) + ": " + e.what());
            }
        }
        ApplyProperties(root, root, tree);
        MakeChildren(root, root, tree, made);
        for (TComponent* c : made)
            c->Loaded();
        root.Loaded();
    } catch (...) {
        // Nothing of a file that cannot be read stays on the root.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            delete *it;
        root.SetLoading(false);
        throw;
    }
}

void ReadFormText(TComponent& root, const std::string& text) { ApplyFormTree(root, ParseFormText(text)); }

namespace {

std::string& FormFolderSetting()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string FormFileFolder()
{
    if (!FormFolderSetting().empty())
        return FormFolderSetting();
    return tResourceModules::Folder();
}

void SetFormFileFolder(const std::string& folder) { FormFolderSetting() = folder; }

namespace {

// The form files parsed so far, as the platform keeps a program's resources: a file is parsed
// again only when its size or time changed.
struct ParsedFormFile {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::shared_ptr<const TFormNode> tree;
};

std::map<std::string, ParsedFormFile>& ParsedFormFiles()
{
    static std::map<std::string, ParsedFormFile> files;
    return files;
}

} // namespace

void ReadFormResource(TComponent& root, const std::string& resourceName)
{
    namespace fs = std::filesystem;
    const std::string path = FormFileFolder() + "/" + resourceName + ".dfm";
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    const fs::file_time_type time = ec ? fs::file_time_type() : fs::last_write_time(path, ec);
    if (ec)
        throw EReadError("Resource " + resourceName + " not found (" + path + ")");
    ParsedFormFile& cached = ParsedFormFiles()[path];
    if (!cached.tree || cached.size != size || cached.time != time) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw EReadError("Resource " + resourceName + " not found (" + path + ")");
        std::ostringstream ss;
        ss << in.rdbuf();
        cached.tree.reset();
        cached.tree = std::make_shared<const TFormNode>(ParseFormText(ss.str()));
        cached.size = size;
        cached.time = time;
    }
    const std::shared_ptr<const TFormNode> tree = cached.tree;
    ApplyFormTree(root, *tree);
}
