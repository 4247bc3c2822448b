/*
 * Runs Z3 over the stopping model for one request. produce_envelope leases a pooled context and
 * opens a Session, and every query shares its one deadline and report. It first checks the current
 * input with tracked assertions, so an unsat answer yields a core and a certificate. Then it
 * solves speed, latency and deceleration in that order. Each objective asks for the point where
 * the margin equals the required one, rounds it onto its grid towards safety, and asks whether one
 * step further could still keep the margin; without such a point it asks whether any value keeps
 * it. Every query and its answer are appended to the SMT-LIB record.
 */
#include "formal/z3_producer.hpp"

#include "formal/exact_checker.hpp"
#include "formal/exact_number.hpp"
#include "common/rational.hpp"
#include "formal/stopping_smt.hpp"
#include "formal/z3_context_pool.hpp"

#include <optional>

namespace talvek::formal {
namespace {

using Clock = std::chrono::steady_clock;

// Z3 reads the script's text; names are kept as tracked assertions when a core is wanted.
void load(z3::solver& s, const SmtScript& script, bool track) {
    // parse_string returns one expression per assertion in script order, so the i-th entry of
    // script.names labels the i-th assertion.
    const z3::expr_vector assertions = s.ctx().parse_string(script.text.c_str());
    for (unsigned i = 0; i < assertions.size(); ++i) {
        if (track)
            s.add(assertions[i], script.names.at(i).c_str());
        else
            s.add(assertions[i]);
    }
}

// The objective queries run through this tactic chain, which ends in the nonlinear real arithmetic
// procedure; decide_current uses a plain solver instead.
z3::solver nonlinear_solver(z3::context& c) {
    return (z3::tactic(c, "simplify") & z3::tactic(c, "solve-eqs") & z3::tactic(c, "qfnra-nlsat"))
        .mk_solver();
}

const char* answer_text(SolverAnswer a) {
    return a == SolverAnswer::sat ? "sat" : a == SolverAnswer::unsat ? "unsat" : "unknown";
}

// Runs every query of one request against one deadline and keeps the SMT-LIB record.
class Session {
  public:
    Session(z3::context& c, const ProducerOptions& options, ProducerReport& report)
        : c_(c), options_(options), report_(report), deadline_(Clock::now() + options.time_limit) {}

    SolverAnswer check(z3::solver& s, const SmtScript& script, const std::string& label) {
        // Each query gets only what remains of the shared deadline. For example, a 2000 ms limit
        // with 1500 ms already spent gives a 500 ms timeout. Once nothing remains, Z3 is not
        // called and the answer stays unknown.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        SolverAnswer answer = SolverAnswer::unknown;
        std::string reason = "time limit reached";
        if (left.count() > 0) {
            z3::params p(c_);
            p.set("timeout", static_cast<unsigned>(left.count()));
            if (options_.resource_limit > 0)
                p.set("rlimit", options_.resource_limit);
            s.set(p);
            const auto started = Clock::now();
            const z3::check_result r = s.check();
            report_.solver_ms +=
                std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            answer = r == z3::sat     ? SolverAnswer::sat
                     : r == z3::unsat ? SolverAnswer::unsat
                                      : SolverAnswer::unknown;
            if (answer == SolverAnswer::unknown)
                reason = s.reason_unknown();
        }
        // The query is logged even when it never ran, so the record shows every step with its
        // answer.
        report_.smt_text += "; " + label + "\n" + script.text +
                            "(check-sat)\n; answer: " + answer_text(answer) + "\n";
        // Only the reason of the first undecided query is kept.
        if (answer == SolverAnswer::unknown && report_.gave_up.empty())
            report_.gave_up = label + ": " + reason;
        return answer;
    }

    z3::context& context() { return c_; }

  private:
    z3::context& c_;
    const ProducerOptions& options_;
    ProducerReport& report_;
    Clock::time_point deadline_;
};

mpq_class numeral(const z3::expr& e) {
    // Z3 writes a rational numeral as an integer or p/q text, which parses into an exact rational.
    auto parsed = parse_rational(Z3_get_numeral_string(e.ctx(), e));
    if (!parsed)
        throw z3::exception("the model holds a value that is not a rational numeral");
    return *parsed;
}

enum class Rounding { down, up };

// The model's value rounded onto the grid. An algebraic (irrational) boundary is narrowed until
// both ends of its isolating interval round to the same grid point; failing that, the end on the
// safe side is taken.
mpq_class grid_value(const z3::expr& value, const mpq_class& step, Rounding rounding) {
    auto round = [&](const mpq_class& v) {
        return rounding == Rounding::down ? floor_to(v, step) : ceil_to(v, step);
    };
    if (!value.is_algebraic())
        return round(numeral(value));
    // An algebraic value is bracketed by rational bounds at three increasingly tight precisions.
    // If both bounds of, say, 89.127… floor to 89.1, that grid point is the answer.
    mpq_class low, high;
    for (unsigned precision : {24u, 48u, 96u}) {
        low = round(numeral(value.algebraic_lower(precision)));
        high = round(numeral(value.algebraic_upper(precision)));
        if (low == high)
            return low;
    }
    // If the bracket still straddles a grid point, rounding down keeps the floored lower end and
    // rounding up keeps the ceiled upper end.
    return rounding == Rounding::down ? low : high;
}

struct Objective {
    FreeParameter free;
    const char* name;
    mpq_class step;
    Rounding rounding;
};

// The script is taken by value so the goal stays out of the caller's script, and each query gets a
// fresh solver. The model is stored only on sat, and only when a place for it is given.
SolverAnswer run_query(Session& session, SmtScript script, const std::string& goal_name,
                       const std::string& goal, const std::string& label,
                       std::optional<z3::model>* model = nullptr) {
    script.assert_named(goal_name, goal);
    z3::solver s = nonlinear_solver(session.context());
    load(s, script, false);
    const SolverAnswer answer = session.check(s, script, label);
    if (answer == SolverAnswer::sat && model)
        *model = s.get_model();
    return answer;
}

// Boundary where the margin equals the required one; then Z3 is asked whether one grid step
// beyond the candidate could still keep the margin (it should answer unsat).
ObjectiveResult solve_objective(Session& session, const Kinematics& k, const Objective& objective) {
    ObjectiveResult result;
    const SmtScript model = stopping_script(k, objective.free);
    const std::string name = objective.name;
    std::optional<z3::model> found;
    const SolverAnswer boundary =
        run_query(session, model, "boundary", margin_boundary(), name + " boundary", &found);
    // An undecided boundary leaves the result's default kind, unknown.
    if (boundary == SolverAnswer::unknown)
        return result;
    // When no point makes the margin exactly the required one, a value that keeps the margin means
    // every value does (unbounded), while unsat means none does.
    if (boundary == SolverAnswer::unsat) {
        const SolverAnswer any =
            run_query(session, model, "invariant_margin", margin_kept(), name + " feasibility");
        result.kind = any == SolverAnswer::sat     ? ObjectiveResult::Kind::unbounded
                      : any == SolverAnswer::unsat ? ObjectiveResult::Kind::none
                                                   : ObjectiveResult::Kind::unknown;
        return result;
    }
    const z3::expr value =
        found->eval(session.context().real_const(free_constant(objective.free)), true);
    result.boundary = value.get_decimal_string(6);
    if (!result.boundary.empty() && result.boundary.back() == '?') // Z3 marks a cut decimal
        result.boundary = "~" + result.boundary.substr(0, result.boundary.size() - 1);
    result.candidate = grid_value(value, objective.step, objective.rounding);
    result.kind = ObjectiveResult::Kind::candidate;

    SmtScript beyond = model;
    const std::string var = free_constant(objective.free);
    // For speed, a candidate of 89.1 with a 0.1 step asks whether any speed of 89.2 or more keeps
    // the margin. For deceleration it asks whether any value one step below the candidate does.
    if (objective.rounding == Rounding::down)
        beyond.assert_named("beyond",
                            "(>= " + var + " " + smt_real(result.candidate + objective.step) + ")");
    else
        beyond.assert_named("beyond",
                            "(<= " + var + " " + smt_real(result.candidate - objective.step) + ")");
    result.beyond =
        run_query(session, beyond, "invariant_margin", margin_kept(), name + " one step beyond");
    return result;
}

void decide_current(Session& session, const Kinematics& k, ProducerReport& report) {
    // No parameter is freed, so the query asks about the input exactly as given: sat means it
    // keeps the margin, unsat that it cannot.
    SmtScript script = stopping_script(k, FreeParameter::none);
    script.assert_named("invariant_margin", margin_kept());
    z3::solver s(session.context());
    load(s, script, true);
    report.current = session.check(s, script, "current input");
    report.certificate = "(set-option :produce-unsat-cores true)\n" + script.text +
                         "(check-sat)\n; answer: " + answer_text(report.current) + "\n";
    // A core exists only after unsat, so for other answers the certificate ends with the answer.
    if (report.current != SolverAnswer::unsat)
        return;
    // The core names the tracked assertions that together rule out the margin, and these names are
    // appended to the certificate after the get-unsat-core command.
    const z3::expr_vector core = s.unsat_core();
    std::string names;
    for (unsigned i = 0; i < core.size(); ++i) {
        report.unsat_core.push_back(core[i].to_string());
        names += (i ? " " : "") + core[i].to_string();
    }
    report.certificate += "(get-unsat-core)\n; (" + names + ")\n";
}

std::string z3_version() {
    unsigned major = 0, minor = 0, build = 0, revision = 0;
    Z3_get_version(&major, &minor, &build, &revision);
    // The revision number is read but left out of the version text.
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

} // namespace

ProducerReport produce_envelope(const Kinematics& k, const ProducerOptions& options) {
    ProducerReport report;
    report.version = z3_version();
    try {
        // The lease sits inside the try, so its destructor returns the context to the pool whether
        // the queries finish or Z3 throws.
        ContextLease lease;
        Session session(lease.context(), options, report);
        decide_current(session, k, report);
        report.speed_kph = solve_objective(
            session, k, {FreeParameter::speed, "speed", kSpeedStepKph, Rounding::down});
        report.latency_ms = solve_objective(
            session, k, {FreeParameter::latency, "latency", kLatencyStepMs, Rounding::down});
        report.decel_ms2 = solve_objective(
            session, k, {FreeParameter::deceleration, "deceleration", kDecelStepMs2, Rounding::up});
    } catch (const z3::exception& failure) {
        report.gave_up = std::string("solver failure: ") + failure.msg();
    }
    return report;
}

} // namespace talvek::formal
