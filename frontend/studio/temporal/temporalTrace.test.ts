import { describe, expect, it } from "vitest";
import type { TemporalObservation } from "../../engine/records/temporal";
import { replayChart, traceRow } from "./temporalTrace";

function tick(i: number, fault: boolean, safe: boolean): TemporalObservation {
  return {
    tick: i,
    time_seconds: i / 10,
    outputs: [
      { name: "fault", value: fault },
      { name: "safe", value: safe },
    ],
  };
}

describe("replay chart", () => {
  it("draws fault and safe as step lines across 330 px", () => {
    const chart = replayChart([tick(0, false, true), tick(1, true, true), tick(2, true, false)]);
    expect(chart).toEqual([
      { name: "fault", colour: "#fbbf24", points: "0,25 165,25 165,5 330,5 330,5" },
      { name: "safe", colour: "#a5b4fc", points: "0,35 165,35 165,35 330,35 330,55" },
    ]);
  });

  it("puts a single observation at x 0", () => {
    expect(replayChart([tick(0, true, false)])?.map((s) => s.points)).toEqual(["0,5", "0,55"]);
  });

  it.each([
    ["no observations", []],
    ["an observation without outputs", [tick(0, true, true), { tick: 1, time_seconds: 0.1 }]],
    [
      "a non-boolean safe output",
      [
        {
          tick: 0,
          time_seconds: 0,
          outputs: [
            { name: "fault", value: false },
            { name: "safe", value: "1" },
          ],
        },
      ],
    ],
    ["a missing fault output", [{ tick: 0, time_seconds: 0, outputs: [{ name: "safe", value: true }] }]],
  ])("has no chart with %s", (_, observations) => {
    expect(replayChart(observations as TemporalObservation[])).toBeNull();
  });
});

describe("trace rows", () => {
  it.each<[string, TemporalObservation, Partial<ReturnType<typeof traceRow>>]>([
    [
      "outputs first, oldest deadline first",
      { ...tick(3, true, false), state: { position: "1" }, oldest_deadline: 7, new_deadline: 9 },
      {
        tickTime: "3 / 0.3",
        stateOutput: '[{"name":"fault","value":true},{"name":"safe","value":false}]',
        deadline: "7",
      },
    ],
    [
      "state when there are no outputs, new deadline when no oldest",
      { tick: 0, time_seconds: 0, state: { position: "0", braking: false }, new_deadline: 5 },
      { stateOutput: '{"position":"0","braking":false}', deadline: "5" },
    ],
    [
      "the kinematic fields otherwise, a dash without deadlines",
      {
        tick: 1,
        time_seconds: 0.1,
        position: 2.5,
        velocity: 25,
        measured_acceleration: -6.5,
        failed_rows: ["requirement"],
      },
      {
        stateOutput:
          '{"position":2.5,"velocity":25,"measured_acceleration":-6.5,"failed_rows":["requirement"]}',
        deadline: "—",
        source: null,
      },
    ],
  ])("%s", (_, observation, expected) => {
    expect(traceRow(observation)).toMatchObject(expected);
  });

  it("labels an incoming source and hands it on as indented JSON", () => {
    const row = traceRow({
      tick: 0,
      time_seconds: 0,
      incoming: { source: { document_id: "REQ-BRK-7", start: 120, end: 188 } },
    });
    expect(row.source).toEqual({
      label: "REQ-BRK-7:120–188",
      json: '{\n  "document_id": "REQ-BRK-7",\n  "start": 120,\n  "end": 188\n}',
    });
  });
});
