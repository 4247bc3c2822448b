// The cached-prefix digester must agree with a plain SHA-256 of the canonical form whatever
// changed between calls, in the prefix or after it.
#include "canonical_form.hpp"

#include <gtest/gtest.h>

namespace talvek::guard {
namespace {

Digest plain_digest(const ParameterSet& p) {
    const CanonicalForm form = write_canonical_form(p);
    return sha256(form.data(), form.size());
}

TEST(ParameterDigester, AgreesWithPlainHashAcrossChanges) {
    ParameterSet p;
    p.id_1[0] = 1;
    p.friction_mu = 0.85f;
    ParameterDigester digester;
    const auto changes = {
        +[](ParameterSet& q) { q.reference_time_ns = 123456789; }, // after the prefix
        +[](ParameterSet& q) { q.a_max_mps2 = 3.0f; },             // inside the prefix
        +[](ParameterSet& q) { q.id_1[15] = 9; },                  // first block
        +[](ParameterSet& q) { q.barrier_gain = 2.0f; },           // last bytes
        +[](ParameterSet& q) {
            q.a_max_mps2 = 0.0f;
            q.id_1[15] = 0;
        } // back to an earlier prefix
    };
    EXPECT_EQ(digester.digest(p), plain_digest(p));
    for (auto change : changes) {
        change(p);
        EXPECT_EQ(digester.digest(p), plain_digest(p));
        EXPECT_EQ(digester.digest(p), parameter_digest(p));
    }
}

} // namespace
} // namespace talvek::guard
