// Draw: the tables that find a box by its id and tell a valid box handle from any other value.
// Open-addressed (linear probing, a power of two of slots): no block per entry - under Wine
// each block of a node-based map cost more than the rest of an insert, and a load of 10,000
// objects made 30,000 of them and freed as many of the drawing it replaced.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <type_traits>
#include <vector>

// Keys are ids (> 0) or pointers; 0 marks a free slot and kGone one whose entry was erased.
template <class Key, class Value>
class FlatTable {
public:
    Value* find(Key k)
    {
        if (slots_.empty() || !usable(k))
            return nullptr;
        for (size_t i = start(k);; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (s.key == k)
                return &s.value;
            if (s.key == Key(0))
                return nullptr;
        }
    }
    bool contains(Key k) { return find(k) != nullptr; }
    // Inserts or replaces.
    void put(Key k, Value v)
    {
        if (!usable(k))
            return;
        if (Value* at = find(k)) {
            *at = v;
            return;
        }
        if ((used_ + 1) * 10 > slots_.size() * 7)
            rehash(count_ + 1);
        for (size_t i = start(k);; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (s.key == Key(0) || s.key == gone()) {
                if (s.key == Key(0))
                    ++used_;
                s.key = k;
                s.value = v;
                ++count_;
                return;
            }
        }
    }
    void erase(Key k)
    {
        if (slots_.empty() || !usable(k))
            return;
        for (size_t i = start(k);; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (s.key == k) {
                s.key = gone();
                --count_;
                return;
            }
            if (s.key == Key(0))
                return;
        }
    }
    void clear()
    {
        slots_.clear();
        count_ = used_ = 0;
    }
    // Room for n entries without growing.
    void reserve(size_t n)
    {
        if ((n + 1) * 10 > slots_.size() * 7)
            rehash(n);
    }
    size_t size() const { return count_; }
    template <class F>
    void forEach(F f) const
    {
        for (const Slot& s : slots_)
            if (s.key != Key(0) && s.key != gone())
                f(s.key, s.value);
    }

private:
    struct Slot {
        Key key;
        Value value;
    };
    static Key gone() { return Key(uintptr_t(-1)); }
    static bool usable(Key k) { return k != Key(0) && k != gone(); }
    size_t mask() const { return slots_.size() - 1; }
    size_t start(Key k) const
    {
        uint32_t h = uint32_t(uintptr_t(k));
        if (!std::is_integral<Key>::value)
            h >>= 3;  // blocks are 8-byte aligned
        return size_t((h * 0x9E3779B1u) >> shift_);  // the product's high bits mix them all
    }
    void rehash(size_t n)
    {
        size_t cap = 16;
        int bits = 4;
        while (cap * 7 < (n + 1) * 10 * 2) {  // at most a third full after a rehash
            cap *= 2;
            ++bits;
        }
        shift_ = 32 - bits;
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(cap, Slot{Key(0), Value()});
        count_ = used_ = 0;
        for (const Slot& s : old)
            if (s.key != Key(0) && s.key != gone())
                put(s.key, s.value);
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;  // entries
    size_t used_ = 0;   // entries and erased slots
    int shift_ = 28;
};
