// Phase-2 nonlinear servo skeleton: no sources, no declared statuses; the phase-2 views address
// its nodes by id, so ids here must not change.
import type { ProjectTemplate } from '../gsn';
import { deepFreeze, gsnEdge, gsnNode, referenceGraph } from './build';

const ROOT = 'G-NONLINEAR-SERVO-SAFE';
const OPERATOR = 'S-OPERATOR-LINEARIZATION';
const CAGE = 'S-SIMPLEX-HARDWARE-CAGE';

const support = (id: string, from: string, to: string) => gsnEdge(id, 'supported_by', from, to);

export const NONLINEAR_SERVO_PHASE2_TEMPLATE: ProjectTemplate = deepFreeze({
  id: 'nonlinear-precision-servo-phase2',
  title: 'Nonlinear Precision Servo (Phase 2 Full Stack)',
  sector: 'robotics',
  description:
    'Phase 2 nonlinear servo assurance argument skeleton. No model-specific Lean, Carleman, HOCBF or physical STO receipt is attached.',
  recommendedClaimId: ROOT,
  graph: referenceGraph(
    'nonlinear-servo-phase2-unchecked',
    [
      gsnNode(ROOT, 'goal',
        'Proposed safe operation of a nonlinear flexible-shaft servo with cubic spring, actuator delay and a neural candidate policy'),
      gsnNode(OPERATOR, 'strategy',
        'Argue reachability using a source-bound Carleman residual and a checked Taylor enclosure'),
      gsnNode(CAGE, 'strategy',
        'Argue recoverability using HOCBF conditions, Simplex takeover and an independently checked physical STO bridge'),
      gsnNode('G-CARLEMAN-RESIDUAL', 'goal', 'The truncated operator residual encloses the bound on this source and domain'),
      gsnNode('G-HOCBF-INVARIANCE', 'goal',
        'The source-bound HOCBF chain and admissible actuator input preserve the declared safe set'),
      gsnNode('G-SIMPLEX-CERT', 'goal', 'A matching Simplex certificate and physical takeover evidence are bound'),
      gsnNode('G-LEAN-CBF-PROOF', 'goal', 'A matching Lean r=1 invariance theorem receipt is bound'),
      gsnNode('G-LEAN-CARLEMAN-PROOF', 'goal', 'A matching Lean geometric-majorant monotonicity receipt is bound'),
      gsnNode('Sn-CARLEMAN-RESIDUAL', 'solution', 'Pending source-bound cp-carleman-trunc-cert/1 residual receipt'),
      gsnNode('Sn-HOCBF-INVARIANCE', 'solution', 'Pending HOCBF and actuator feasibility receipt'),
      gsnNode('Sn-SIMPLEX-CERT', 'solution', 'Pending cp-simplex-cert/1 and physical STO binding'),
      gsnNode('Sn-LEAN-CBF-PROOF', 'solution', 'Pending source-bound cp-lean-cbf-cert/1 receipt'),
      gsnNode('Sn-LEAN-CARLEMAN-PROOF', 'solution', 'Pending source-bound cp-lean-carleman-cert/1 receipt'),
      gsnNode('Sn-SIMPLEX-RTA', 'solution',
        'Sampled Simplex arbitration trace; decision display only, no physical takeover proof'),
      gsnNode('Sn-STO-INTERLOCK', 'solution', 'Software STO request trace; physical relay state is unconfirmed'),
      gsnNode('C-NONLINEAR-SOURCE', 'context',
        'Declared physical source must include k₁Δθ + k₃(Δθ)³, actuator delay, domain and source revision; this template does not supply it'),
      gsnNode('C-TELEMETRY-SCOPE', 'context',
        'Phase 2 API/web samples are unchecked reference display data, not a Taylor flowpipe, physical relay confirmation or Lean replay'),
    ],
    [
      support(`e-root-${OPERATOR}`, ROOT, OPERATOR),
      support(`e-root-${CAGE}`, ROOT, CAGE),
      ...['CARLEMAN-RESIDUAL', 'LEAN-CARLEMAN-PROOF'].map((name) => support(`e-operator-${name}`, OPERATOR, `G-${name}`)),
      ...['HOCBF-INVARIANCE', 'SIMPLEX-CERT', 'LEAN-CBF-PROOF'].map((name) => support(`e-cage-${name}`, CAGE, `G-${name}`)),
      ...['CARLEMAN-RESIDUAL', 'HOCBF-INVARIANCE', 'SIMPLEX-CERT', 'LEAN-CBF-PROOF', 'LEAN-CARLEMAN-PROOF'].map((name) =>
        support(`e-proof-${name}`, `G-${name}`, `Sn-${name}`),
      ),
      support('e-cage-Sn-SIMPLEX-RTA', 'G-SIMPLEX-CERT', 'Sn-SIMPLEX-RTA'),
      support('e-cage-Sn-STO-INTERLOCK', 'G-SIMPLEX-CERT', 'Sn-STO-INTERLOCK'),
      gsnEdge('e-context-C-NONLINEAR-SOURCE', 'in_context_of', ROOT, 'C-NONLINEAR-SOURCE'),
      gsnEdge('e-context-C-TELEMETRY-SCOPE', 'in_context_of', ROOT, 'C-TELEMETRY-SCOPE'),
    ],
  ),
});

/**
 * What the sampled Simplex decision does to this argument on the canvas: safe torque off takes
 * the proof from the interlock chain up to the root, a fallback lights the runtime-assurance path.
 */
export const PHASE2_SCENARIO = deepFreeze({
  graphId: NONLINEAR_SERVO_PHASE2_TEMPLATE.graph.graph_id,
  stoNodeIds: ['Sn-STO-INTERLOCK', 'G-SIMPLEX-CERT', CAGE, ROOT],
  stoMarkedIds: ['Sn-STO-INTERLOCK', ROOT],
  fallbackNodeIds: ['Sn-SIMPLEX-RTA', 'G-SIMPLEX-CERT', CAGE],
  fallbackMarkedId: 'Sn-SIMPLEX-RTA',
} as const);
