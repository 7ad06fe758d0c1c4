#pragma once
// The state of every part of the world model (vehicles, input, drawing, movies, names, ...), held
// in one object the host owns. Each part keeps its state in a type of its own and reaches it through
// Part<T>(); Reset() makes every part's state as a new host has it, at the same address, so a
// reference a part or a frame step holds stays valid.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sim {

class ModelState {
public:
    ModelState() = default;
    ModelState(const ModelState&) = delete;
    ModelState& operator=(const ModelState&) = delete;
    ~ModelState() {
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
            it->destroy(it->object);
    }

    // The part's state, made on first use.
    template <typename T>
    T& Part() {
        const auto [it, added] = index_.try_emplace(std::type_index(typeid(T)), slots_.size());
        if (added)
            slots_.push_back(Slot::Of<T>());
        return *static_cast<T*>(slots_[it->second].object);
    }

    // Every part's state as it is made, in the reverse order of first use.
    void Reset() {
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
            it->reset(it->object);
    }

private:
    struct Slot {
        void* object;
        void (*reset)(void*);
        void (*destroy)(void*);

        template <typename T>
        static Slot Of() {
            return {new T(),
                    [](void* p) {
                        T* object = static_cast<T*>(p);
                        std::destroy_at(object);
                        std::construct_at(object);
                    },
                    [](void* p) { delete static_cast<T*>(p); }};
        }
    };

    std::unordered_map<std::type_index, std::size_t> index_;
    std::vector<Slot> slots_;
};

}  // namespace sim
