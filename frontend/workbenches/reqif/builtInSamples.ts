// The built-in ALM sample and supplier matrix, used when the engine has none to offer.
import type { ReqifMappingItem } from "../../engine/records/ingest";

interface SampleRow {
  id: string;
  tool: string;
  type: string;
  asil: string | null;
  locator: string;
  score: number;
  rule: string;
  reason: string;
  kind: ReqifMappingItem["proposal"]["kind"];
  connection: ReqifMappingItem["proposal"]["target_connection"];
  title: string;
  statement: string;
  proposalTitle?: string;
}

function item(row: SampleRow): ReqifMappingItem {
  return {
    id: row.id,
    raw_spec: {
      raw_id: row.id,
      tool: row.tool,
      type_name: row.type,
      title: row.title,
      statement: row.statement,
      asil: row.asil,
      locator: row.locator,
    },
    confidence: { score: row.score, reason: row.reason, rule: row.rule },
    proposal: {
      kind: row.kind,
      node_id: row.id,
      title: row.proposalTitle ?? row.title,
      description: row.statement,
      target_connection: row.connection,
    },
    status: "pending",
  };
}

const DOORS = "IBM DOORS Next 7.0.3";
const POLARION = "Siemens Polarion 2506";
const FSR_REASON = "Functional Safety Requirement Match";
const TEST_REASON = "Test Case / Verification Benchmark Match";
const HAZARD_REASON = "Operational Hazard / ODD Constraint Match";
const STRATEGY_REASON = "Decomposition Strategy Argument";

const ALM_ROWS: SampleRow[] = [
  {
    id: "SG-AEB-01",
    tool: DOORS,
    type: "SafetyGoal",
    asil: "ASIL_D",
    locator: "obj_sg_01",
    score: 98,
    rule: "is_safety_goal",
    reason: "ISO 26262 Top-Level Safety Goal Direct Match",
    kind: "goal",
    connection: { target_id: "HAZ-FRONT-COLLISION", kind: "in_context_of" },
    title: "SG-01: Collision Avoidance via Autonomous Braking",
    statement:
      "The system shall autonomously actuate emergency deceleration to prevent collision with forward obstacle up to 60 km/h.",
  },
  {
    id: "STRAT-AEB-01",
    tool: DOORS,
    type: "DecompositionStrategy",
    asil: null,
    locator: "obj_strat_01",
    score: 92,
    rule: "is_strategy_rationale",
    reason: STRATEGY_REASON,
    kind: "strategy",
    connection: { target_id: "SG-AEB-01", kind: "supported_by" },
    title: "Strategy: Decompose into Deceleration Authority and Actuation Latency",
    statement:
      "Argue safety goal satisfaction by demonstrating physical deceleration capability and end-to-end response latency within timing limits.",
    proposalTitle: "Strategy: Decompose into Deceleration and Latency Budgets",
  },
  {
    id: "FSR-BRAKE-01",
    tool: DOORS,
    type: "FunctionalSafetyRequirement",
    asil: "ASIL_D",
    locator: "obj_fsr_01",
    score: 90,
    rule: "is_fsr_requirement",
    reason: FSR_REASON,
    kind: "goal",
    connection: { target_id: "STRAT-AEB-01", kind: "supported_by" },
    title: "FSR-01: Emergency Deceleration Magnitude",
    statement:
      "The electro-hydraulic braking actuator shall achieve steady-state deceleration of at least 6.5 m/s^2 on dry asphalt.",
  },
  {
    id: "FSR-TIME-02",
    tool: DOORS,
    type: "FunctionalSafetyRequirement",
    asil: "ASIL_D",
    locator: "obj_fsr_02",
    score: 90,
    rule: "is_fsr_requirement",
    reason: FSR_REASON,
    kind: "goal",
    connection: { target_id: "STRAT-AEB-01", kind: "supported_by" },
    title: "FSR-02: Actuation Latency Limit",
    statement:
      "Total end-to-end latency from collision flag assertion to hydraulic pressure build-up shall not exceed 180 ms.",
  },
  {
    id: "TC-HIL-DECEL-01",
    tool: POLARION,
    type: "TestCase",
    asil: "PASSED",
    locator: "obj_tc_01",
    score: 95,
    rule: "is_test_solution",
    reason: TEST_REASON,
    kind: "solution",
    connection: { target_id: "FSR-BRAKE-01", kind: "supported_by" },
    title: "Test: HIL Hydraulic Deceleration Benchmark #402",
    statement:
      "Hardware-in-the-Loop dynamometer test measuring caliper pressure and simulated vehicle deceleration across 50 emergency stop cycles.",
  },
  {
    id: "TC-VEH-LATENCY-02",
    tool: POLARION,
    type: "TestCase",
    asil: "PASSED",
    locator: "obj_tc_02",
    score: 95,
    rule: "is_test_solution",
    reason: TEST_REASON,
    kind: "solution",
    connection: { target_id: "FSR-TIME-02", kind: "supported_by" },
    title: "Test: Vehicle Proving Ground Latency Run #108",
    statement:
      "Instrumented track test measuring CAN bus request-to-actuation response time under varying battery voltage conditions.",
  },
  {
    id: "HAZ-FRONT-COLLISION",
    tool: "PTC Codebeamer 3.0",
    type: "HazardContext",
    asil: "ISO 26262 HARA",
    locator: "obj_haz_01",
    score: 94,
    rule: "is_context_hazard",
    reason: HAZARD_REASON,
    kind: "context",
    connection: { target_id: "SG-AEB-01", kind: "in_context_of" },
    title: "Hazard: Unintended Frontal Collision",
    statement:
      "Ego vehicle frontal collision risk with dynamic or stationary lead obstacle under urban driving operational design domain (ODD).",
  },
];

const SUPPLIER = "Tedarikçi CSV / Excel Fallback";
const SUB_REASON = "Subsystem / Functional Requirement Match";

const SUPPLIER_ROWS: SampleRow[] = [
  {
    id: "SG-SUP-01",
    tool: SUPPLIER,
    type: "SafetyGoal",
    asil: "ASIL D",
    locator: "row_2",
    score: 98,
    rule: "is_safety_goal",
    reason: "ISO 26262 Top-Level Safety Goal Match",
    kind: "goal",
    connection: null,
    title: "Acil Frenleme Hidrolik Basınç Üretimi",
    statement:
      "Aktüatör ünitesi, elektronik fren kontrol ünitesinden (EBCU) tetikleme sinyali alındıktan sonra en geç 150 ms içinde en az 100 bar hidrolik basınç üretmelidir.",
  },
  {
    id: "STRAT-SUP-01",
    tool: SUPPLIER,
    type: "DecompositionStrategy",
    asil: null,
    locator: "row_3",
    score: 92,
    rule: "is_strategy_rationale",
    reason: STRATEGY_REASON,
    kind: "strategy",
    connection: { target_id: "SG-SUP-01", kind: "supported_by" },
    title: "Tedarikçi Alt Sistem Ayrışımı: Pompa ve Valf Tepkisi",
    statement:
      "Acil frenleme hidrolik basınç hedefini; pompa motoru başlatma süresi ve solenoid valf açılma gecikmesi olarak iki alt gereksinime ayırarak gerekçelendir.",
  },
  {
    id: "SSR-SUP-PUMP-01",
    tool: SUPPLIER,
    type: "FunctionalSafetyRequirement",
    asil: "ASIL D",
    locator: "row_4",
    score: 90,
    rule: "is_fsr_requirement",
    reason: SUB_REASON,
    kind: "goal",
    connection: { target_id: "STRAT-SUP-01", kind: "supported_by" },
    title: "Pompa Motoru Maksimum Başlatma Süresi",
    statement:
      "Fırçasız hidrolik pompa motoru, PWM başlatma komutundan itibaren 60 ms içinde 4500 RPM nominal devire ulaşmalıdır.",
  },
  {
    id: "SSR-SUP-VALV-02",
    tool: SUPPLIER,
    type: "FunctionalSafetyRequirement",
    asil: "ASIL D",
    locator: "row_5",
    score: 90,
    rule: "is_fsr_requirement",
    reason: SUB_REASON,
    kind: "goal",
    connection: { target_id: "STRAT-SUP-01", kind: "supported_by" },
    title: "Solenoid Valf Tepki ve Akış Karakteristiği",
    statement:
      "Giriş solenoid valfleri maksimum 25 ms içinde tam açık konuma geçmeli ve 12 L/dk hidrolik akışı sağlamalıdır.",
  },
  {
    id: "TC-SUP-DYN-01",
    tool: SUPPLIER,
    type: "TestCase",
    asil: "PASSED",
    locator: "row_6",
    score: 95,
    rule: "is_test_solution",
    reason: TEST_REASON,
    kind: "solution",
    connection: { target_id: "SSR-SUP-PUMP-01", kind: "supported_by" },
    title: "HIL Tezgahı Dinamik Basınç Artış Testi",
    statement:
      "Hardware-in-the-Loop test tezgahında -20C ile +85C sıcaklık aralığında 100 ardışık acil frenleme simülasyonunda 150 ms basınç tepkisinin doğrulanması.",
  },
  {
    id: "TC-SUP-FLOW-02",
    tool: SUPPLIER,
    type: "TestCase",
    asil: "PASSED",
    locator: "row_7",
    score: 95,
    rule: "is_test_solution",
    reason: TEST_REASON,
    kind: "solution",
    connection: { target_id: "SSR-SUP-VALV-02", kind: "supported_by" },
    title: "Valf Akış ve Sızıntı Dayanım Testi",
    statement:
      "Endüstriyel hidrolik test standında 180 bar darbe basıncı altında valf tepki süresi ve sızıntı ölçüm testi.",
  },
  {
    id: "HAZ-SUP-THERM-01",
    tool: SUPPLIER,
    type: "HazardContext",
    asil: "ISO 26262 HARA",
    locator: "row_8",
    score: 94,
    rule: "is_context_hazard",
    reason: HAZARD_REASON,
    kind: "context",
    connection: { target_id: "SG-SUP-01", kind: "in_context_of" },
    title: "Aşırı Sıcaklık ve Bobin Isınma Kısıtı",
    statement:
      "Pompa sürücü bobin sıcaklığının 135C'yi aşması durumunda termal koruma devresinin devreye girerek akım sınırlaması uygulama riski ve operasyonel kısıtı.",
  },
];

/** A fresh copy each time, all pending. */
export function builtInAlmSample(): ReqifMappingItem[] {
  return ALM_ROWS.map(item);
}

export function builtInSupplierSample(): ReqifMappingItem[] {
  return SUPPLIER_ROWS.map(item);
}

const TEMPLATE_TYPES: Record<string, [string, string, string, string]> = {
  "SG-SUP-01": ["Goal", "", "", "ASIL D"],
  "STRAT-SUP-01": ["Strategy", "SG-SUP-01", "supported_by", ""],
  "SSR-SUP-PUMP-01": ["Requirement", "STRAT-SUP-01", "supported_by", "ASIL D"],
  "TC-SUP-DYN-01": ["TestCase", "SSR-SUP-PUMP-01", "supported_by", "PASSED"],
  "HAZ-SUP-THERM-01": ["HazardContext", "SG-SUP-01", "in_context_of", "ISO 26262 HARA"],
};

/** Comma-separated, descriptions quoted, no line break after the last row. */
export const SUPPLIER_CSV_TEMPLATE: string = [
  "req_id,title,description,type,parent_id,relationship,asil",
  ...SUPPLIER_ROWS.filter((row) => row.id in TEMPLATE_TYPES).map((row) => {
    const [type, parent, relationship, asil] = TEMPLATE_TYPES[row.id];
    return [
      row.id,
      row.title,
      `"${row.statement.replace(/"/g, '""')}"`,
      type,
      parent,
      relationship,
      asil,
    ].join(",");
  }),
].join("\n");

export const REQIF_XML_TEMPLATE: string = [
  '<?xml version="1.0" encoding="UTF-8"?>',
  '<REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd">',
  "  <THE-HEADER>",
  '    <REQ-IF-HEADER IDENTIFIER="HEADER-01"/>',
  "  </THE-HEADER>",
  "  <CORE-CONTENT>",
  "    <REQ-IF-CONTENT>",
  "      <SPEC-OBJECTS>",
  '        <SPEC-OBJECT IDENTIFIER="REQ-CUSTOM-01" LONG-NAME="Custom Deceleration Limit"/>',
  "      </SPEC-OBJECTS>",
  "    </REQ-IF-CONTENT>",
  "  </CORE-CONTENT>",
  "</REQ-IF>",
].join("\n");
