// @vitest-environment node
// The layout against the golden file the engine's drawing is tested with too: one set of
// expected positions for both layouts instead of copies kept in step by hand.
import { describe, expect, it } from 'vitest';
import { caseGraph, readGolden, writeGolden, type GoldenCase } from '../../test/layoutGolden';
import { TEMPLATES } from '../templates';
import { computeGsnLayout } from './computeGsnLayout';
import * as GSN_LAYOUT from './constants';

const golden = readGolden();

function laidOut(entry: GoldenCase) {
  const result = computeGsnLayout(caseGraph(entry));
  return {
    roots: result.rootClaims,
    positions: Object.fromEntries(result.nodes.map((n): [string, [number, number]] => [n.id, [n.position.x, n.position.y]])),
  };
}

if (process.env.TALVEK_WRITE_GOLDEN === '1') {
  // Refresh the reference projects' copies, then record what the layout gives every case.
  for (const template of TEMPLATES) {
    const graph = JSON.parse(JSON.stringify(template.graph));
    const existing = golden.cases.find((entry) => entry.template === template.id);
    if (existing) existing.graph = graph;
    else golden.cases.push({ name: `template-${template.id}`, template: template.id, graph });
  }
  for (const entry of golden.cases) Object.assign(entry, laidOut(entry));
  writeGolden(golden);
}

describe('golden layout file', () => {
  it('states the geometry the layout uses', () => {
    expect(golden.metrics).toEqual({
      card_width: GSN_LAYOUT.CARD_WIDTH,
      horizontal_gap: GSN_LAYOUT.HORIZONTAL_GAP,
      column_pitch: GSN_LAYOUT.COLUMN_PITCH,
      left_margin: GSN_LAYOUT.LEFT_MARGIN,
      row_pitch: GSN_LAYOUT.ROW_PITCH,
      top_margin: GSN_LAYOUT.TOP_MARGIN,
      orphan_side_x_past_width: GSN_LAYOUT.ORPHAN_SIDE_X_PAST_WIDTH,
      fallback_x: GSN_LAYOUT.FALLBACK_POSITION.x,
      fallback_y: GSN_LAYOUT.FALLBACK_POSITION.y,
    });
  });

  it('carries every reference project as it is today', () => {
    for (const template of TEMPLATES) {
      const entry = golden.cases.find((candidate) => candidate.template === template.id);
      expect(entry?.graph, template.id).toEqual(JSON.parse(JSON.stringify(template.graph)));
    }
  });

  it.each(golden.cases.map((entry) => [entry.name, entry] as const))('%s', (_name, entry) => {
    const got = laidOut(entry);
    expect(got.roots).toEqual(entry.roots);
    expect(got.positions).toEqual(entry.positions);
  });
});
