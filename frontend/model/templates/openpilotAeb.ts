// OpenPilot AEB argument (ASIL-D): the worked reference from which the Autoware fixture derives.
import type { ProjectTemplate } from '../gsn';
import { declared, deepFreeze, namedEdge, referenceGraph, sourcedNodes } from './build';

const opNode = sourcedNodes('openpilot-git');

const high = () => declared('99/100', '1', 'PROVEN');

export const OPENPILOT_AEB_TEMPLATE: ProjectTemplate = deepFreeze({
  id: 'openpilot-aeb-asil-d',
  title: 'comma.ai OpenPilot AEB Safety Case (ISO 26262 ASIL-D)',
  sector: 'automotive',
  description:
    'comma.ai OpenPilot and Autoware autonomous emergency braking architecture guaranteeing d_margin >= 1.5m at v0 = 100 km/h.',
  recommendedClaimId: 'G-OP-001',
  graph: referenceGraph(
    'openpilot-aeb-asil-d',
    [
      opNode('G-OP-001', 'goal',
        'OpenPilot AEB brings the vehicle to a complete stop before lead obstacle with d_margin >= 1.5m from v0 = 100 km/h without collision (ISO 26262 ASIL-D)',
        ['SAFETY-ASIL-D-01', 'v0.9.4', 'sec 2.1', 'REQ-OP-01'], high()),
      opNode('S-OP-001', 'strategy',
        'Argue deterministic target vehicle detection and state estimation via synchronized camera and radar sensor fusion',
        ['FUSION-SPEC', 'v0.9.4', 'Pipeline sec 3', 'STRAT-OP-01']),
      opNode('S-OP-002', 'strategy',
        'Synthesize dynamic braking profile bounded by tire-road friction adhesion limits and ESP actuation thresholds',
        ['PLANNER-SPEC', 'v0.9.4', 'Planner sec 4.2', 'STRAT-OP-02']),
      opNode('S-OP-003', 'strategy',
        'Verify hardware watchdog timing budget and CAN bus transmission latency bounds under peak traffic',
        ['PANDA-SAFETY', 'v0.9.4', 'Panda watchdog 1.1', 'STRAT-OP-03']),
      opNode('G-OP-002', 'goal',
        'Radar and camera sensor fusion provides synchronized lead target relative distance and velocity within <3% error margin',
        ['PERCEPTION-REQ', 'v0.9.4', 'Target Tracking', 'REQ-OP-02'], high()),
      opNode('G-OP-003', 'goal',
        'Braking deceleration tracks target profile within tire adhesion limits without wheel lockup (mu >= 0.60, a_eff <= 6.5 m/s^2)',
        ['DECEL-REQ', 'v0.9.4', 'ABS Interlock', 'REQ-OP-03'], high()),
      opNode('G-OP-004', 'goal',
        'End-to-end latency from sensor acquisition to hydraulic brake pressure onset satisfies FTTI budget (t_e2e <= 50 ms)',
        ['TIMING-REQ', 'v0.9.4', 'Latency Budget', 'REQ-OP-04'], high()),
      opNode('Sn-RADAR', 'solution',
        'Bosch 77GHz Long Range Radar target distance and Doppler relative velocity telemetry dataset (sigma_dist <= 0.2m, sigma_vel <= 0.1m/s)',
        ['RADAR-VAL-DATA', 'r12', 'Radar Table 1', 'SN-OP-RADAR'], declared('49/50', '1', 'PROVEN')),
      opNode('Sn-CAM', 'solution',
        'comma 3X Sony IMX298 stereo camera deep neural network object detection and bounding box classification test dataset',
        ['MODEL-EVAL-REPORT', 'm23', 'Vision Precision', 'SN-OP-CAM'], declared('19/20', '99/100', 'PROVEN')),
      opNode('Sn-CAN-LATENCY', 'solution',
        'comma panda CAN-FD bus transmission and actuator latency oscilloscope log (t_latency = 2.0 ms, jitter <= 0.5 ms)',
        ['PANDA-LATENCY-TEST', 'v4', 'CAN Oscilloscope log', 'SN-OP-CAN'], high()),
      opNode('Sn-FRICTION', 'solution',
        'Road surface friction coefficient mu = 0.85 dry asphalt dynamic tire adhesion test log',
        ['TYRE-SURFACE-SPEC', 'd2', 'Friction bench', 'SN-OP-FRICT'], declared('19/20', '49/50', 'PROVEN')),
      opNode('Sn-DECEL-LIMIT', 'solution',
        'Maximum controlled braking deceleration a_max = -6.5 m/s^2 hydraulic ESP endurance test certification',
        ['BRAKE-BENCH-TEST', 'b1', 'Hydraulic pressure', 'SN-OP-DECEL'], declared('49/50', '1', 'PROVEN')),
      opNode('C-OP-001', 'context',
        'Operational Design Domain (ODD): Highway, v0 <= 100 km/h, road grade < 3%, dry/wet daylight clear conditions',
        ['OP-ODD-SPEC', 'v1.2', 'ODD Envelope', 'CTX-OP-ODD']),
      opNode('C-OP-002', 'context',
        'Vehicle dynamic parameters: Curb mass = 1650 kg, hydraulic brake response lag = 120 ms, tire adhesion envelope',
        ['VEHICLE-DYNAMICS', 'v1.0', 'Chassis Specs', 'CTX-OP-DYN']),
    ],
    [
      namedEdge('supported_by', 'G-OP-001', 'S-OP-001'),
      namedEdge('supported_by', 'G-OP-001', 'S-OP-002'),
      namedEdge('supported_by', 'G-OP-001', 'S-OP-003'),
      namedEdge('supported_by', 'S-OP-001', 'G-OP-002'),
      namedEdge('supported_by', 'S-OP-002', 'G-OP-003'),
      namedEdge('supported_by', 'S-OP-003', 'G-OP-004'),
      namedEdge('supported_by', 'G-OP-002', 'Sn-RADAR'),
      namedEdge('supported_by', 'G-OP-002', 'Sn-CAM'),
      namedEdge('supported_by', 'G-OP-003', 'Sn-FRICTION'),
      namedEdge('supported_by', 'G-OP-003', 'Sn-DECEL-LIMIT'),
      namedEdge('supported_by', 'G-OP-004', 'Sn-CAN-LATENCY'),
      namedEdge('in_context_of', 'G-OP-001', 'C-OP-001'),
      namedEdge('in_context_of', 'G-OP-003', 'C-OP-002'),
    ],
  ),
});

/**
 * The stopping-margin model speaks about this argument (and the Autoware copy of it): a breach
 * takes the proof from the latency, radar and friction evidence and every goal above them.
 */
export const STOPPING_MARGIN_SCENARIO = deepFreeze({
  rootClaimId: 'G-OP-001',
  breachNodeIds: ['Sn-CAN-LATENCY', 'Sn-RADAR', 'Sn-FRICTION', 'G-OP-001', 'G-OP-002', 'G-OP-003', 'G-OP-004'],
} as const);
