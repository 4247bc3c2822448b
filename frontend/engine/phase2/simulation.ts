// The local reference model of the web demo: the arbiter of a servo whose shaft angle moves a
// hundredth of the way towards 1 every 10 ms tick, all in exact rationals.
import { fail } from "./failure";
import {
  addRationals,
  compareRationals,
  multiplyRationals,
  parseRationalText,
  rational,
  subtractRationals,
  toExactRational,
  type Rational,
} from "./rational";
import {
  FRAMES_PER_RUN,
  WEB_DEMO_SCOPE,
  WEB_DEMO_SOURCE,
  type Phase2Frame,
  type Phase2Params,
  type Phase2Telemetry,
  type SimplexMode,
} from "./telemetry";

const ZERO = rational(0n);
const ONE = rational(1n);
const ONE_HUNDREDTH = rational(1n, 100n);
const SWITCH_THRESHOLD = rational(8n, 5n);
const HYSTERESIS_RELEASE = rational(17n, 10n);
const ANGLE_MIN = rational(-1n);
const ANGLE_MAX = rational(2n);
const TORQUE_MAX = rational(10n);

const lt = (a: Rational, b: Rational) => compareRationals(a, b) < 0;
const gt = (a: Rational, b: Rational) => compareRationals(a, b) > 0;
const le = (a: Rational, b: Rational) => compareRationals(a, b) <= 0;

interface Decision {
  mode: SimplexMode;
  reason: string;
}

function arbitrate(mode: SimplexMode, angle: Rational, barrier: Rational, faultInjected: boolean): Decision {
  if (mode === "STO_TRIPPED") return { mode, reason: "sto_latched" };
  if (lt(angle, ZERO) || gt(angle, ONE) || le(barrier, ZERO))
    return { mode: "STO_TRIPPED", reason: "sto_boundary_breach" };
  if (faultInjected) return { mode: "HAC_ENGAGED", reason: "neural_out_of_bounds" };
  if (lt(barrier, SWITCH_THRESHOLD)) return { mode: "HAC_ENGAGED", reason: "barrier_switch_threshold" };
  if (mode === "HAC_ENGAGED" && lt(barrier, HYSTERESIS_RELEASE)) return { mode, reason: "hysteresis_hold" };
  return { mode: "HPC_ENGAGED", reason: mode === "HAC_ENGAGED" ? "recovered_hpc" : "nominal_hpc" };
}

/** Fails with "invalid_rational" or, outside −1 ≤ angle ≤ 2 and 0 < torque ≤ 10, "reference_domain_exceeded". */
export function runLocalPhase2Simulation(params: Phase2Params): Phase2Telemetry {
  let angle = parseRationalText(params.initialAngle);
  const torque = parseRationalText(params.torqueMax);
  if (lt(angle, ANGLE_MIN) || gt(angle, ANGLE_MAX) || le(torque, ZERO) || gt(torque, TORQUE_MAX)) {
    fail("reference_domain_exceeded");
  }
  const faultInjected = params.injectNeuralFault === true;
  const candidate = faultInjected ? addRationals(torque, ONE) : ZERO;
  const zero = toExactRational(ZERO);
  let mode: SimplexMode = "HPC_ENGAGED";
  const frames: Phase2Frame[] = [];
  for (let k = 0; k < FRAMES_PER_RUN; k++) {
    const barrier = addRationals(ONE, angle);
    const decision = arbitrate(mode, angle, barrier, faultInjected);
    mode = decision.mode;
    const tripped = mode === "STO_TRIPPED";
    frames.push({
      frame_index: k,
      time_ms: toExactRational(rational(BigInt(10 * k))),
      state_vector: [toExactRational(angle), zero, zero, zero],
      barrier_value: tripped ? null : toExactRational(barrier),
      applied_torque: zero,
      candidate_torque: toExactRational(candidate),
      simplex_mode: mode,
      flowpipe_lower: null,
      flowpipe_upper: null,
      sto_active: tripped,
      reason_code: decision.reason,
      arbitration_receipt_digest: null,
    });
    if (!tripped && k < FRAMES_PER_RUN - 1) {
      angle = addRationals(angle, multiplyRationals(subtractRationals(ONE, angle), ONE_HUNDREDTH));
    }
  }
  return {
    source: WEB_DEMO_SOURCE,
    scope: WEB_DEMO_SCOPE,
    frames,
    digest: null,
    flowpipe_status: "not_computed",
    assessment: "not_checked",
    trusted: false,
  };
}
