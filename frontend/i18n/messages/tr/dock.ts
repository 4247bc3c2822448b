// Turkish texts: the fault-injection dock.
import type { EN_DOCK } from "../en/dock";
import type { SectionTexts } from "../sectionTexts";

export const TR_DOCK: SectionTexts<typeof EN_DOCK> = {
  "dock.open": "Hata kontrollerini aç",
  "dock.minimize": "Hata kontrollerini küçült",
  "dock.subtitle": "Canlı kinematik parametreler",
  "dock.openPilotTarget": "comma.ai OpenPilot AEB güvence şablonu için hata senaryosu.",
  "dock.loadTemplate": "Şablonu yükle",
  "dock.parameters": "Parametreler",
  "dock.canLatency": "CAN veri yolu gecikmesi (ms)",
  "dock.longitudinalMargin": "Boylamsal pay (m)",
  "dock.surfaceFriction": "Yüzey sürtünmesi (μ)",
  "dock.reactionDistance": "Tepki mesafesi",
  "dock.effectiveDecel": "Etkin yavaşlama",
  "dock.brakingDistance": "Frenleme mesafesi",
  "dock.stoppingMargin": "Durma payı",
  "dock.breach": "Sınır aşıldı",
  "dock.collision": "Bu modelde çarpışma",
  "dock.nominalHint": "Tüm parametreler bu sentetik fikstürün beyan edilen sınırları içinde.",
  "dock.breachHint": "Bu sentetik fikstürde beyan edilen bir parametre sınırı aşıldı.",
  "dock.marginNote": "Gösterilen pay modellenmiş bir değerdir, bir güvenlik olasılığı değildir.",
  "dock.checkedOverlay": "Denetlenmiş zarf katmanı etkin",
  "dock.checkedSpeed": "Denetlenmiş hız zarfı",
  "dock.checkedLatency": "Denetlenmiş gecikme zarfı",
  "dock.unavailable": "Telemetri mevcut değil",
  "dock.reset": "Sıfırla",
  "dock.resetTitle": "Nominal değerlere sıfırla",
  "dock.checkRepair": "Sınırlı onarım adayını denetle",
  "dock.repaired": "Denetlenmiş katman uygulandı",
};
