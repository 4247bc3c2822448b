// The contract studio's two sample integrations and the pure rules of its result view.
import type { ContractClause, ContractsResult, SupplierContract } from "../../engine/records/formal";

export interface ContractScenario {
  tag: string;
  line: string;
  tone: "mismatch" | "compatible";
  titleKey: string;
  descriptionKey: string;
  source: SupplierContract;
  target: SupplierContract;
}

const clause = (
  variable: string,
  op: string,
  value: number,
  unit: string,
  description: string,
): ContractClause => ({
  variable,
  op,
  value,
  unit,
  description,
});

export const CONTRACT_SCENARIOS: readonly ContractScenario[] = [
  {
    tag: "18ms vs 15ms",
    line: "Tier-1 Kamera (Continental) → OEM AEB",
    tone: "mismatch",
    titleKey: "integration.contract.mismatchScenario",
    descriptionKey: "integration.contract.mismatchDescription",
    source: {
      component_id: "Tier1-FrontCamera-Legacy",
      supplier_id: "Continental",
      assumptions: [clause("supply_voltage_v", ">=", 11, "V", "Minimum kararlı çalışma gerilimi")],
      guarantees: [
        clause("latency_ms", "<=", 18, "ms", "Tedarikçi kamera işleme ve nesne sınır kutusu gecikmesi"),
        clause("fps", ">=", 25, "fps", "Giriş video kare hızı"),
      ],
    },
    target: {
      component_id: "OEM-AEB-Controller",
      supplier_id: "OEM-InHouse",
      assumptions: [
        clause(
          "latency_ms",
          "<=",
          15,
          "ms",
          "Acil frenleme tetikleme için azami izin verilen algı gecikmesi",
        ),
        clause("fps", ">=", 20, "fps", "Denetleyici döngüsü için gereken asgari kare hızı"),
      ],
      guarantees: [clause("ttc_margin_s", ">=", 1.4, "s", "Çarpışmaya kalan süre güvenlik marjı")],
    },
  },
  {
    tag: "12ms ≤ 15ms",
    line: "Tier-1 Gen-2 (Bosch) → OEM AEB",
    tone: "compatible",
    titleKey: "integration.contract.compatibleScenario",
    descriptionKey: "integration.contract.compatibleDescription",
    source: {
      component_id: "Tier1-FrontCamera-Gen2",
      supplier_id: "Bosch",
      assumptions: [clause("supply_voltage_v", ">=", 11.5, "V", "Giriş besleme voltajı")],
      guarantees: [
        clause("latency_ms", "<=", 12, "ms", "Yüksek hızlı NPU destekli algılama gecikmesi"),
        clause("fps", ">=", 30, "fps", "60 FPS sensör modu çıktısı"),
      ],
    },
    target: {
      component_id: "OEM-AEB-Controller",
      supplier_id: "OEM-InHouse",
      assumptions: [
        clause("latency_ms", "<=", 15, "ms", "Azami izin verilen algı gecikmesi"),
        clause("fps", ">=", 20, "fps", "Asgari kare hızı"),
      ],
      guarantees: [clause("ttc_margin_s", ">=", 1.4, "s", "Çarpışma marjı")],
    },
  },
];

/** "<= 18 ms": op, value and unit separated by blanks. */
export function clauseBound(c: ContractClause): string {
  return [c.op, c.value === null || c.value === undefined ? "" : String(c.value), c.unit]
    .filter((part) => part.length > 0)
    .join(" ");
}

export type LogTone = "red" | "green" | "grey";

export function contractLogTone(line: string): LogTone {
  if (line.includes("breach") || line.includes("INCOMPATIBLE")) return "red";
  if (line.includes("COMPATIBLE") || line.includes("Discharged")) return "green";
  return "grey";
}

/** The latency a mismatch is labelled with: the counterexample's, else 16.5. */
export function mismatchLatency(result: ContractsResult): number {
  const value = result.counterexample?.["latency_ms"];
  return typeof value === "number" ? value : 16.5;
}

export interface CanvasVerdict {
  status: "compatible" | "mismatch";
  label: string;
}

export function canvasVerdict(
  result: ContractsResult,
  t: (key: string, params?: Record<string, string | number>) => string,
): CanvasVerdict {
  if (result.is_compatible)
    return { status: "compatible", label: t("integration.contract.canvasCompatible") };
  return {
    status: "mismatch",
    label: t("integration.contract.canvasMismatch", { value: mismatchLatency(result) }),
  };
}
