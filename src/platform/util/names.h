#pragma once
// Words that stand for a value (the SQL column of a cost, the client's name of
// an alignment, the caption of a mode), stated as a table of pairs beside the
// code that uses them and looked up by one loop.
#include <cstddef>

namespace balemo::util {

template <class K>
struct Named {
  K key;
  const char* name;
};

// The name the table gives `key` (the first pair that holds it), or
// `otherwise` where no pair does.
template <class K, class V, std::size_t N>
constexpr const char* NameOf(const V& key, const Named<K> (&table)[N], const char* otherwise = "") {
  for (const Named<K>& n : table)
    if (n.key == key) return n.name;
  return otherwise;
}

}  // namespace balemo::util
