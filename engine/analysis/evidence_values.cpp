/*
 * Parses the lower bounds that solutions declare into exact rationals and multiplies multisets of
 * them. EvidenceBounds caches one value id per node, and nodes whose bound texts are equal share
 * an id, so each distinct text is parsed once. BoundTally counts how often each id is added. Its
 * product raises each distinct value to its count, then multiplies all numerators and all
 * denominators in balanced trees. The ids given to a tally must come from the same EvidenceBounds
 * that is later passed to product.
 */
#include "analysis/evidence_values.hpp"

#include "common/rational.hpp"

namespace talvek::analysis {
namespace {

// not_read is kept apart from no_bound, so a node with a missing or unparsable bound is also
// remembered and its text is not parsed again.
constexpr int not_read = -2;
constexpr int no_bound = -1;

// Balanced pairwise products keep the operands of similar size, which GMP multiplies far faster
// than a long chain of big-by-small steps.
mpz_class product_tree(std::vector<mpz_class> factors) {
    if (factors.empty())
        return 1;
    // Each pass halves the list, and an odd last factor is carried over. Example: a, b, c, d, e
    // becomes ab, cd, e, then abcd, e, then abcde.
    while (factors.size() > 1) {
        size_t out = 0;
        for (size_t i = 0; i + 1 < factors.size(); i += 2)
            factors[out++] = factors[i] * factors[i + 1];
        if (factors.size() % 2 == 1)
            factors[out++] = std::move(factors.back());
        factors.resize(out);
    }
    return std::move(factors.front());
}

mpz_class power(const mpz_class& base, unsigned long exponent) {
    mpz_class result;
    mpz_pow_ui(result.get_mpz_t(), base.get_mpz_t(), exponent);
    return result;
}

} // namespace

EvidenceBounds::EvidenceBounds(const GraphIndex& index)
    : index_(index), bound_(static_cast<size_t>(index.size()), not_read) {}

int EvidenceBounds::bound_of(int node) {
    int& bound = bound_[static_cast<size_t>(node)];
    if (bound != not_read)
        return bound;
    // The node is marked as having no bound before parsing, so each early return below leaves that
    // outcome cached.
    bound = no_bound;
    const std::optional<std::string_view>& text =
        index_.facts[static_cast<size_t>(node)].lower_bound;
    if (!text)
        return bound;
    const auto known = by_text_.find(*text);
    // A text seen before reuses its id without parsing again.
    if (known != by_text_.end())
        return bound = known->second;
    auto parsed = parse_rational(*text);
    if (!parsed.ok())
        return bound;
    bound = static_cast<int>(values_.size());
    values_.push_back(std::move(*parsed));
    by_text_.emplace(*text, bound);
    return bound;
}

void BoundTally::add(int value_id) {
    const auto id = static_cast<size_t>(value_id);
    if (id >= count_.size())
        count_.resize(id + 1, 0);
    // used_ receives an id only when its count rises from zero, so it lists each distinct id once,
    // in first-added order.
    if (count_[id]++ == 0)
        used_.push_back(value_id);
}

void BoundTally::clear() {
    // Only the counts that were used are reset, so clearing costs the number of distinct ids
    // rather than the size of count_, which keeps its length.
    for (int id : used_)
        count_[static_cast<size_t>(id)] = 0;
    used_.clear();
}

mpq_class BoundTally::product(const EvidenceBounds& bounds) const {
    std::vector<mpz_class> numerators;
    std::vector<mpz_class> denominators;
    numerators.reserve(used_.size());
    denominators.reserve(used_.size());
    for (int id : used_) {
        const mpq_class& value = bounds.value(id);
        const unsigned long count = count_[static_cast<size_t>(id)];
        numerators.push_back(power(value.get_num(), count));
        denominators.push_back(power(value.get_den(), count));
    }
    // The numerator and denominator products are formed separately, so they can share factors.
    // canonicalize divides those out: for example 1/2 times 2/3 first forms 2/6, which becomes
    // 1/3.
    mpq_class result(product_tree(std::move(numerators)), product_tree(std::move(denominators)));
    result.canonicalize();
    return result;
}

} // namespace talvek::analysis
