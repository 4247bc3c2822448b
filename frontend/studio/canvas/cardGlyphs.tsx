// Icons for kinds and badge states; one place so card, outline and search look alike. Memoised:
// a card or search row drawn again for another reason keeps its icons without rebuilding them.
import { memo } from "react";
import {
  BookOpen,
  CircleCheck,
  CircleHelp,
  CircleX,
  Clock,
  Diamond,
  FileText,
  Stamp,
  Target,
  TriangleAlert,
} from "lucide-react";
import type { BadgeGlyph, KindGlyph } from "./cardRules";

export const KindIcon = memo(function KindIcon(props: { glyph: KindGlyph; size?: number }) {
  const size = props.size ?? 13;
  if (props.glyph === "target") return <Target size={size} aria-hidden />;
  if (props.glyph === "diamond") return <Diamond size={size} aria-hidden />;
  if (props.glyph === "document") return <FileText size={size} aria-hidden />;
  return <BookOpen size={size} aria-hidden />;
});

export const BadgeIcon = memo(function BadgeIcon(props: { glyph: BadgeGlyph; size?: number }) {
  const size = props.size ?? 12;
  if (props.glyph === "warning") return <TriangleAlert size={size} aria-hidden />;
  if (props.glyph === "check") return <CircleCheck size={size} aria-hidden />;
  if (props.glyph === "crossed") return <CircleX size={size} aria-hidden />;
  if (props.glyph === "clock") return <Clock size={size} aria-hidden />;
  return <CircleHelp size={size} aria-hidden />;
});

export function StampIcon() {
  return <Stamp size={12} aria-hidden />;
}
