// Which synthetic signal a node's oscilloscope shows, read from its id and statement.
export type SignalCategory = "perception" | "timing" | "actuator" | "general";

export function signalCategory(nodeId: string, statement: string): SignalCategory {
  const text = statement.toLowerCase();
  const idHas = (...parts: string[]) => parts.some((p) => nodeId.includes(p));
  const textHas = (...parts: string[]) => parts.some((p) => text.includes(p));
  if (idHas("RADAR", "CAM") || textHas("radar", "kamera")) return "perception";
  if (idHas("LATENCY", "CAN") || textHas("gecikme", "timing")) return "timing";
  if (idHas("DECEL") || textHas("fren", "brake")) return "actuator";
  return "general";
}

/** Legend entries (dictionary keys) per category. */
export const LEGEND_KEYS: Record<SignalCategory, string[]> = {
  perception: ["integration.oscilloscope.rawNoise", "integration.oscilloscope.filtered"],
  timing: ["integration.oscilloscope.jitterTrace", "integration.oscilloscope.fttiLimit"],
  actuator: ["integration.oscilloscope.pressure"],
  general: ["integration.oscilloscope.confidence"],
};
