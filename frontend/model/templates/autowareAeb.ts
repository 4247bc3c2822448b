// Autoware first-run fixture: computed from the OpenPilot argument so the two never drift apart.
import type { GsnEdge, GsnNode, ProjectTemplate } from '../gsn';
import { deepFreeze, sourceRef } from './build';
import { OPENPILOT_AEB_TEMPLATE } from './openpilotAeb';

// Applied in this order, each to every occurrence in the statement.
const STATEMENT_REWRITES: ReadonlyArray<readonly [string, string]> = [
  ['OpenPilot AEB', 'Autoware AEB'],
  ['OpenPilot', 'Autoware'],
  ['openpilot', 'Autoware'],
  ['comma 3X Sony IMX298 stereo camera deep neural network', 'Synthetic Autoware camera'],
  ['comma panda', 'Synthetic Autoware vehicle interface'],
];

export function rewriteForAutoware(statement: string): string {
  return STATEMENT_REWRITES.reduce((text, [from, to]) => text.split(from).join(to), statement);
}

function fixtureNode(node: GsnNode): GsnNode {
  // Goals drop their declared value: ASIL-D labels here are modelled requirements, not results.
  const { uncertain_value, sources, ...rest } = node;
  const derived: GsnNode = { ...rest, statement: rewriteForAutoware(node.statement) };
  if (sources) {
    derived.sources = sources.map(() =>
      sourceRef('talvek-v-synthetic-fixture', 'AUTOWARE-AEB-FIRST-RUN', '1', `node:${node.id}`, `FIXTURE-${node.id}`),
    );
  }
  if (uncertain_value && node.kind === 'solution') derived.uncertain_value = structuredClone(uncertain_value);
  return derived;
}

function copyEdge(edge: GsnEdge): GsnEdge {
  return structuredClone(edge);
}

const openpilot = OPENPILOT_AEB_TEMPLATE;

export const AUTOWARE_AEB_TEMPLATE: ProjectTemplate = deepFreeze({
  id: 'autoware-aeb-first-run',
  title: 'Autoware AEB (ISO 26262 ASIL-D)',
  sector: openpilot.sector,
  description:
    'Synthetic first-run Autoware AEB integration fixture. ASIL-D labels are modeled requirements, not a qualification or compliance result.',
  recommendedClaimId: openpilot.recommendedClaimId,
  graph: {
    ...openpilot.graph,
    graph_id: 'synthetic-autoware-aeb-first-run',
    nodes: openpilot.graph.nodes.map(fixtureNode),
    edges: openpilot.graph.edges.map(copyEdge),
  },
});

/**
 * The Autoware fixture's baseline check and parameter faults: a passed baseline shows the
 * deceleration evidence and the claims above it proven; a fault takes them down from the
 * faulted evidence.
 */
export const AUTOWARE_SCENARIO = deepFreeze({
  graphId: AUTOWARE_AEB_TEMPLATE.graph.graph_id,
  baselineNodeIds: ['Sn-DECEL-LIMIT', 'G-OP-003', 'G-OP-001'],
  faultClaimIds: ['G-OP-003', 'G-OP-001'],
} as const);
