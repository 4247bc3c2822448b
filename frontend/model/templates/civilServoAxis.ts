// Servo axis preview: every claim and evidence item is pending; only the contexts cite a source.
import type { GsnEdge, ProjectTemplate } from '../gsn';
import { deepFreeze, gsnEdge, gsnNode, referenceGraph, sourceRef } from './build';

const SUB_CLAIMS = ['ROM-RESIDUAL', 'FLOWPIPE-ENCLOSURE', 'FORWARD-SYNTH', 'SQLITE-CAS'] as const;

const servoSource = (locator: string) => sourceRef('synthetic-servo-reference', 'SERVO-AXIS-01', '1', locator);

function subClaimEdges(name: (typeof SUB_CLAIMS)[number]): GsnEdge[] {
  return [
    gsnEdge(`servo-e-strategy-${name}`, 'supported_by', 'S-CO-COMPILATION', `G-${name}`),
    gsnEdge(`servo-e-evidence-${name}`, 'supported_by', `G-${name}`, `Sn-${name}`),
  ];
}

export const CIVIL_SERVO_AXIS_TEMPLATE: ProjectTemplate = deepFreeze({
  id: 'civil-precision-servo-axis',
  title: 'Civil Precision Servo Axis (reference preview)',
  sector: 'robotics',
  description:
    'Synthetic two-mass servo source model. Verification receipts and servo synthesis are pending; no physical safety claim is established.',
  recommendedClaimId: 'G-SERVO-AXIS-SAFE',
  graph: referenceGraph(
    'synthetic-servo-reference-preview',
    [
      gsnNode('G-SERVO-AXIS-SAFE', 'goal', 'Proposed servo axis safety claim — not checked against the physical system'),
      gsnNode('S-CO-COMPILATION', 'strategy', 'Proposed decomposition into model reduction, flow, synthesis and storage evidence'),
      gsnNode('G-ROM-RESIDUAL', 'goal', 'ROM residual enclosure must be checked for this servo'),
      gsnNode('G-FLOWPIPE-ENCLOSURE', 'goal', 'Flowpipe enclosure must be checked for this servo'),
      gsnNode('G-FORWARD-SYNTH', 'goal', 'Servo controller synthesis and replay must be checked'),
      gsnNode('G-SQLITE-CAS', 'goal', 'Servo receipt binding and storage integrity must be checked'),
      gsnNode('Sn-ROM-RESIDUAL', 'solution', 'Pending: no servo ROM residual certificate is attached'),
      gsnNode('Sn-FLOWPIPE-ENCLOSURE', 'solution', 'Pending: no servo flowpipe certificate is attached'),
      gsnNode('Sn-FORWARD-SYNTH', 'solution', 'Pending: no servo synthesis/replay certificate is attached'),
      gsnNode('Sn-SQLITE-CAS', 'solution', 'Pending: no servo CAS receipt is attached'),
      gsnNode('C-THERMO-ELASTIC-DOMAIN', 'context',
        'Synthetic thermoelastic material and faceted geometry from CP-10a reference; stiffness is separately declared',
        { source: servoSource('material/geometry/stiffness') }),
      gsnNode('C-ACTUATOR-LAG-JERK', 'context',
        'Reference: two-tick delay, 10 ms tick, 100 ms deadline, 0.05 rad tolerance, 1 N·m torque cap, 150 rad/s³ angular jerk cap',
        { source: servoSource('delay_line/requirement_ref') }),
    ],
    [
      gsnEdge('servo-e-root', 'supported_by', 'G-SERVO-AXIS-SAFE', 'S-CO-COMPILATION'),
      ...SUB_CLAIMS.flatMap(subClaimEdges),
      gsnEdge('servo-e-context-material', 'in_context_of', 'G-SERVO-AXIS-SAFE', 'C-THERMO-ELASTIC-DOMAIN'),
      gsnEdge('servo-e-context-delay', 'in_context_of', 'G-SERVO-AXIS-SAFE', 'C-ACTUATOR-LAG-JERK'),
    ],
  ),
});

/** The preview has no verified claim yet: the canvas shows everything but its contexts unproven. */
export const SERVO_PREVIEW_SCENARIO = deepFreeze({
  graphId: CIVIL_SERVO_AXIS_TEMPLATE.graph.graph_id,
} as const);
