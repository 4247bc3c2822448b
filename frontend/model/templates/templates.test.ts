import { describe, expect, it } from 'vitest';
import type { GsnGraph } from '../gsn';
import {
  AUTOWARE_AEB_TEMPLATE,
  AUTOWARE_SCENARIO,
  OPENPILOT_AEB_TEMPLATE,
  PHASE2_SCENARIO,
  SERVO_PREVIEW_SCENARIO,
  STOPPING_MARGIN_SCENARIO,
  TEMPLATES,
} from './index';
import { rewriteForAutoware } from './autowareAeb';

function danglingEdgeIds(graph: GsnGraph): string[] {
  const ids = new Set(graph.nodes.map((n) => n.id));
  return graph.edges.filter((e) => !ids.has(e.source.node_id) || !ids.has(e.target.node_id)).map((e) => e.id);
}

describe('reference project catalogue', () => {
  it('lists the eight projects in hub order with their root claims and sizes', () => {
    expect(TEMPLATES.map((t) => [t.id, t.sector, t.recommendedClaimId, t.graph.graph_id, t.graph.nodes.length, t.graph.edges.length])).toEqual([
      ['pump-review', 'robotics', 'G', 'synthetic-pump-review', 6, 5],
      ['aeb-safety-case', 'automotive', 'G1', 'synthetic-aeb', 8, 8],
      ['openpilot-aeb-asil-d', 'automotive', 'G-OP-001', 'openpilot-aeb-asil-d', 14, 13],
      ['autoware-aeb-first-run', 'automotive', 'G-OP-001', 'synthetic-autoware-aeb-first-run', 14, 13],
      ['do178c-dal-a-fbw', 'aerospace', 'G-AV-001', 'do178c-dal-a-fbw', 9, 8],
      ['eu-ai-act-humanoid', 'robotics', 'G-ROB-001', 'eu-ai-act-humanoid', 9, 8],
      ['civil-precision-servo-axis', 'robotics', 'G-SERVO-AXIS-SAFE', 'synthetic-servo-reference-preview', 12, 11],
      ['nonlinear-precision-servo-phase2', 'robotics', 'G-NONLINEAR-SERVO-SAFE', 'nonlinear-servo-phase2-unchecked', 17, 16],
    ]);
    expect(OPENPILOT_AEB_TEMPLATE).toBe(TEMPLATES[2]);
    expect(AUTOWARE_AEB_TEMPLATE).toBe(TEMPLATES[3]);
  });

  it.each(TEMPLATES.map((t) => [t.id, t] as const))('%s is a well-formed graph', (_id, template) => {
    const { graph } = template;
    expect(graph.schema_version).toBe('0.5');
    expect(graph.revision).toBe(1);
    expect(new Set(graph.nodes.map((n) => n.id)).size).toBe(graph.nodes.length);
    expect(new Set(graph.edges.map((e) => e.id)).size).toBe(graph.edges.length);
    expect(danglingEdgeIds(graph)).toEqual([]);
    expect(graph.nodes.map((n) => n.id)).toContain(template.recommendedClaimId);
    for (const node of graph.nodes) {
      expect(node.revision).toBe(1);
      if (node.uncertain_value) expect(node.uncertain_value.credal_set).toEqual([node.uncertain_value.interval]);
    }
    for (const edge of graph.edges) {
      expect([edge.revision, edge.source.revision, edge.target.revision]).toEqual([1, 1, 1]);
      expect(['supported_by', 'in_context_of']).toContain(edge.kind);
    }
  });

  it('is frozen so a caller cannot corrupt the shared copy', () => {
    const node = OPENPILOT_AEB_TEMPLATE.graph.nodes[0]!;
    expect(() => {
      (node as { statement: string }).statement = 'changed';
    }).toThrow(TypeError);
    expect(() => (TEMPLATES as unknown as unknown[]).push(OPENPILOT_AEB_TEMPLATE)).toThrow(TypeError);
  });

  it('gives every openpilot node one openpilot-git source and names edges source-target', () => {
    const { nodes, edges } = OPENPILOT_AEB_TEMPLATE.graph;
    expect(nodes.every((n) => n.sources?.length === 1 && n.sources[0]!.system === 'openpilot-git')).toBe(true);
    expect(edges.every((e) => e.id === `${e.source.node_id}-${e.target.node_id}`)).toBe(true);
    expect(nodes.find((n) => n.id === 'Sn-CAM')?.uncertain_value?.interval).toEqual({ lower: '19/20', upper: '99/100' });
  });
});

describe('Autoware fixture derived from the OpenPilot argument', () => {
  const autoware = AUTOWARE_AEB_TEMPLATE;
  const openpilot = OPENPILOT_AEB_TEMPLATE;

  it('keeps node ids, kinds, revisions and edges, and takes its own catalogue identity', () => {
    const shape = (t: typeof autoware) => t.graph.nodes.map((n) => [n.id, n.kind, n.revision]);
    expect(shape(autoware)).toEqual(shape(openpilot));
    expect(autoware.graph.edges).toEqual(openpilot.graph.edges);
    expect([autoware.title, autoware.sector, autoware.recommendedClaimId]).toEqual([
      'Autoware AEB (ISO 26262 ASIL-D)',
      'automotive',
      'G-OP-001',
    ]);
    expect(autoware.description).toBe(
      'Synthetic first-run Autoware AEB integration fixture. ASIL-D labels are modeled requirements, not a qualification or compliance result.',
    );
  });

  it('drops declared values from goals but keeps them on evidence', () => {
    for (const node of autoware.graph.nodes) {
      const original = openpilot.graph.nodes.find((n) => n.id === node.id)!;
      if (node.kind === 'solution') expect(node.uncertain_value).toEqual(original.uncertain_value);
      else expect(node).not.toHaveProperty('uncertain_value');
    }
    expect(openpilot.graph.nodes.find((n) => n.id === 'G-OP-001')?.uncertain_value?.proof_status).toBe('PROVEN');
  });

  it('leaves none of the replaced product words in any statement', () => {
    const replaced = ['OpenPilot', 'openpilot', 'comma 3X Sony IMX298 stereo camera deep neural network', 'comma panda'];
    for (const node of autoware.graph.nodes) for (const word of replaced) expect(node.statement).not.toContain(word);
    const statementOf = (id: string) => autoware.graph.nodes.find((n) => n.id === id)!.statement;
    expect(statementOf('G-OP-001')).toMatch(/^Autoware AEB brings the vehicle/);
    expect(statementOf('Sn-CAM')).toBe('Synthetic Autoware camera object detection and bounding box classification test dataset');
    expect(statementOf('Sn-CAN-LATENCY')).toMatch(/^Synthetic Autoware vehicle interface CAN-FD bus/);
  });

  it.each([
    ['OpenPilot AEB and OpenPilot', 'Autoware AEB and Autoware'],
    ['openpilot stack', 'Autoware stack'],
    ['comma panda, comma panda', 'Synthetic Autoware vehicle interface, Synthetic Autoware vehicle interface'],
    ['no product named', 'no product named'],
  ])('rewrites every occurrence: %s', (input, expected) => {
    expect(rewriteForAutoware(input)).toBe(expected);
  });

  it('cites the synthetic fixture for every node', () => {
    for (const node of autoware.graph.nodes) {
      expect(node.sources).toEqual([
        {
          system: 'talvek-v-synthetic-fixture',
          document_id: 'AUTOWARE-AEB-FIRST-RUN',
          document_revision: '1',
          locator: `node:${node.id}`,
          external_id: `FIXTURE-${node.id}`,
        },
      ]);
    }
  });
});

describe('scenario knowledge of the reference projects', () => {
  const ids = (graphId: string) => new Set(TEMPLATES.find((t) => t.graph.graph_id === graphId)!.graph.nodes.map((n) => n.id));

  it.each([
    ['phase-2 safe torque off', PHASE2_SCENARIO.graphId, [...PHASE2_SCENARIO.stoNodeIds, ...PHASE2_SCENARIO.stoMarkedIds]],
    ['phase-2 fallback', PHASE2_SCENARIO.graphId, [...PHASE2_SCENARIO.fallbackNodeIds, PHASE2_SCENARIO.fallbackMarkedId]],
    ['Autoware baseline and faults', AUTOWARE_SCENARIO.graphId, [...AUTOWARE_SCENARIO.baselineNodeIds, ...AUTOWARE_SCENARIO.faultClaimIds]],
    ['stopping-margin breach (OpenPilot)', OPENPILOT_AEB_TEMPLATE.graph.graph_id, [...STOPPING_MARGIN_SCENARIO.breachNodeIds, STOPPING_MARGIN_SCENARIO.rootClaimId]],
    ['stopping-margin breach (Autoware)', AUTOWARE_SCENARIO.graphId, [...STOPPING_MARGIN_SCENARIO.breachNodeIds]],
  ])('%s names only nodes of its graph', (_name, graphId, named) => {
    const present = ids(graphId);
    expect(named.filter((id) => !present.has(id))).toEqual([]);
  });

  it('names graphs that are reference graphs', () => {
    expect(SERVO_PREVIEW_SCENARIO.graphId).toBe('synthetic-servo-reference-preview');
    expect(PHASE2_SCENARIO.graphId).toBe('nonlinear-servo-phase2-unchecked');
    expect(AUTOWARE_SCENARIO.graphId).toBe('synthetic-autoware-aeb-first-run');
  });
});
