#pragma once
// tDynamicArray: an array of pointers to heap copies of its elements. The array owns the copies:
// it makes them with CopyElement and deletes them with DeleteElement, both supplied by the typed
// template. For an array of object pointers each slot points to a copy of the pointer, so the
// array owns the pointer cells but not the objects they point to.
//
// Growth keeps 16 spare slots. An index outside the array raises std::out_of_range.

class tDynamicArrayBase {
public:
    tDynamicArrayBase() = default;
    tDynamicArrayBase(const tDynamicArrayBase&) = delete;
    // The base destructor deletes nothing: the typed array's destructor calls RemoveAll.
    virtual ~tDynamicArrayBase();

    tDynamicArrayBase& operator=(const tDynamicArrayBase& o);

    void Reserve(int n);
    void Add(const void* element);
    void Append(const tDynamicArrayBase& o);
    // An index at or past the count appends.
    void InsertAt(int index, const void* element);
    void RemoveAt(int index);
    void RemoveAll();
    void* GetAt(int index) const;
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }

protected:
    virtual void DeleteElement(void* element) = 0;
    virtual void* CopyElement(const void* element) = 0;

private:
    void** items_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};

template <class T>
class tDynamicArray : public tDynamicArrayBase {
public:
    tDynamicArray() = default;
    tDynamicArray(const tDynamicArray& o) : tDynamicArrayBase() { tDynamicArrayBase::operator=(o); }
    tDynamicArray& operator=(const tDynamicArray& o)
    {
        tDynamicArrayBase::operator=(o);
        return *this;
    }
    ~tDynamicArray() override { RemoveAll(); }

    void Add(const T& element) { tDynamicArrayBase::Add(&element); }
    void InsertAt(int index, const T& element) { tDynamicArrayBase::InsertAt(index, &element); }
    T* GetAt(int index) const { return static_cast<T*>(tDynamicArrayBase::GetAt(index)); }
    T& operator[](int index) const { return *GetAt(index); }

protected:
    void DeleteElement(void* element) override { delete static_cast<T*>(element); }
    void* CopyElement(const void* element) override { return new T(*static_cast<const T*>(element)); }
};
