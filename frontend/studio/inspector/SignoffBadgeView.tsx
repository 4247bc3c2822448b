// The sign-off status badge: colour and glyph by status.
import { CircleAlert, CircleCheck, Clock, TriangleAlert } from "lucide-react";
import type { SignoffBadge } from "./signoffView";

export function SignoffBadgeView(props: { badge: SignoffBadge; label: string }) {
  const { glyph, tone } = props.badge;
  return (
    <span className={`signoff-badge signoff-badge--${tone}`} data-testid="signoff-status-badge">
      {glyph === "check" && <CircleCheck size={12} aria-hidden />}
      {glyph === "clock" && <Clock size={12} aria-hidden />}
      {glyph === "alert" && <CircleAlert size={12} aria-hidden />}
      {glyph === "warning" && <TriangleAlert size={12} aria-hidden />}
      {props.label}
    </span>
  );
}
