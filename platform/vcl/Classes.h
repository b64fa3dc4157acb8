#pragma once
// The component model of the visual classes: objects with a class name, persistent objects that
// take their stored properties by name, components with an owner, a name and a state, string
// lists, and the reading of form files.
//
// A form file holds a component tree in the text form syntax:
//     object Name: TClass
//       Property = value
//       Sub.Property = value
//       object Child: TChildClass
//         ...
//       end
//     end
// Values are integers (decimal or $hex), reals, strings ('text' with '' for a quote, #13 for a
// byte by number, parts joined by +), identifiers (True, alClient, clBtnFace, the name of a
// method of the root), sets ([akLeft, akTop]), string lists (('a' 'b')) and collections
// (< item ... end >). Reading creates each child through the class table, sets its owner to the
// root and its parent to the enclosing component, applies the properties in the order the file
// gives them while csLoading is set, and calls Loaded on every component read once the whole tree
// is in place. A class, property or method the file names and the code does not know, and any
// malformed text, raise EReadError naming the line.
#include "platform/vcl/SysUtils.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TComponent;
class TObject;

class EReadError : public Exception {
public:
    using Exception::Exception;
};
class EClassNotFound : public EReadError {
public:
    using EReadError::EReadError;
};
class EComponentError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// Declares the class name of a class of the visual classes (and of the forms built on them).
#define VCL_CLASS(Name) \
public: \
    const char* ClassName() const override { return #Name; }

class TObject {
public:
    virtual ~TObject() = default;
    virtual const char* ClassName() const { return "TObject"; }
    // True when the object's class or one of its bases has that class name (case ignored).
    bool InheritsFromName(const std::string& className) const;
    // The class names of the object's class and its bases, most derived first. Bases register
    // themselves with VCL_CLASS; the chain is read from the class table (RegisterVclClass).
    std::vector<std::string> ClassChain() const;
};

// One value of a form file.
struct TPropValue {
    enum Kind { Integer, Float, String, Ident, Set, List, Collection, Binary };
    Kind kind = Integer;
    long long integer = 0;
    long double real = 0;
    std::string text;                       // String, Ident (the identifier), Binary (hex digits)
    std::vector<std::string> items;         // Set (identifiers) and List (strings)
    // Collection: one property list per item.
    std::vector<std::vector<std::pair<std::string, TPropValue>>> collection;
    // An Ident that names a method of the root, resolved by the reader.
    std::any method;

    bool AsBool() const;
    long long AsInteger() const;
    long double AsFloat() const;
    const std::string& AsString() const;
};

class TPersistent : public TObject {
    VCL_CLASS(TPersistent)
public:
    // Takes one stored property (its name as the file gives it, "Font.Height" for a property of a
    // sub-object). False: no such property. A value of the wrong kind raises EReadError.
    virtual bool SetProperty(const std::string& name, const TPropValue& value);
};

enum TComponentStateFlag : unsigned {
    csLoading = 1,
    csReading = 2,
    csWriting = 4,
    csDestroying = 8,
    csDesigning = 16,
};
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
    VCL_CLASS(TComponent)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* FindComponent(const std::string& name) const;
    // The owned component of that name and class; EComponentError when there is none.
    template <class T>
    T* Find(const std::string& name) const
    {
        T* c = dynamic_cast<T*>(FindComponent(name));
        if (!c)
            throw EComponentError("Component " + name + " not found in " + name_);
        return c;
    }
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    const std::string& Name() const { return name_; }
    // A name must be an identifier unique among the owner's components (EComponentError).
    virtual void SetName(const std::string& name);
    int Tag = 0;
    unsigned ComponentState() const { return state_; }
    bool Loading() const { return (state_ & csLoading) != 0; }
    bool Designing() const { return (state_ & csDesigning) != 0; }
    void SetLoading(bool on)
    {
        if (on)
            state_ |= csLoading;
        else
            state_ &= ~csLoading;
    }

    // After the whole tree was read: the component's stored properties are in place. Clears
    // csLoading.
    virtual void Loaded();
    // A component owned here (or one that asked FreeNotification) is inserted or removed. The
    // base passes a removal on to every owned component.
    virtual void Notification(TComponent* component, TOperation operation);
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Where the reader puts a child read inside this component's block; the base does nothing.
    virtual void SetParentComponent(TComponent* parent);
    // The component a child read inside this one's block is put into (itself by default).
    virtual TComponent* ChildParent() { return this; }

    bool SetProperty(const std::string& name, const TPropValue& value) override;

    // The methods a form file may name for events, by name (the root's handlers).
    void RegisterMethod(const std::string& name, std::any method) { methods_[name] = std::move(method); }
    const std::any* FindMethod(const std::string& name) const;

protected:
    // Set while the destructor of the most derived class runs its unlinking.
    void BeginDestroy() { state_ |= csDestroying; }
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::string name_;
    unsigned state_ = 0;
    std::map<std::string, std::any> methods_;
    // The owned components by their upper-cased names.
    std::unordered_map<std::string, TComponent*> byName_;
};

// An event of a form file, taken from its method value; EReadError when the method has another
// type.
template <class F>
F EventOf(const TPropValue& value)
{
    if (const F* f = std::any_cast<F>(&value.method))
        return *f;
    throw EReadError("Invalid property value: method " + value.text + " has another type");
}

class TStrings : public TPersistent {
    VCL_CLASS(TStrings)
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
    std::string Get(int i) const { return i >= 0 && i < Count() ? items_[static_cast<size_t>(i)] : std::string(); }
    void Put(int i, const std::string& s);
    int Add(const std::string& s);
    void Insert(int i, const std::string& s);
    void Delete(int i);
    void Clear();
    int IndexOf(const std::string& s) const;
    // The lines joined by CR LF, and split back (CR LF or LF).
    std::string Text() const;
    void SetText(const std::string& text);
    void Assign(const std::vector<std::string>& items);
    const std::vector<std::string>& Items() const { return items_; }
    TNotifyEvent OnChange;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    void Changed();
    std::vector<std::string> items_;
};
using TStringList = TStrings;

// The class table of the form reader. A factory makes a component of its class for an owner.
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
// baseName: the class it derives from ("" for the root classes), for ClassChain.
void RegisterVclClass(const std::string& name, const std::string& baseName, TComponentFactory factory);
// The factory of class T: a plain function, so that every class's factory is held by the same
// kind of std::function (a lambda of each class made a wrapper of its own for each).
template <class T>
TComponent* MakeVclComponent(TComponent* owner)
{
    return new T(owner);
}
template <class T>
void RegisterVclClass(const std::string& name, const std::string& baseName)
{
    RegisterVclClass(name, baseName, &MakeVclComponent<T>);
}
std::string VclBaseClassName(const std::string& name);

// A form file read into a tree, before anything is made of it.
struct TFormNode {
    std::string name;
    std::string className;
    bool inherited = false;
    int line = 0;
    std::vector<std::pair<std::string, TPropValue>> properties;
    std::vector<int> propertyLines;
    std::vector<TFormNode> children;
};
// Parses a form file's text; EReadError on malformed text.
TFormNode ParseFormText(const std::string& text);
// Applies a parsed tree to root (whose class the tree's top object must name, or a base of it):
// the properties of the top object go to root, the children are made, named, owned by root and
// put into their parents, their properties applied, then Loaded runs on all of them and root.
void ApplyFormTree(TComponent& root, const TFormNode& tree);
// Reads the form file of root from the form folder (FormFileFolder()/<resourceName>.dfm).
void ReadFormResource(TComponent& root, const std::string& resourceName);
// Reads a form file's text into root.
void ReadFormText(TComponent& root, const std::string& text);
// The folder the form files' names are relative to (default: the resources folder; tests set
// another). A resource name may hold folders ("vesqor/forms/InputBoxForm").
std::string FormFileFolder();
void SetFormFileFolder(const std::string& folder);
