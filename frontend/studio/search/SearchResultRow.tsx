// One result of the search palette. Memoised on its node and highlight, so a key press that
// keeps a row in the drawn window does not draw it again.
import { memo } from "react";
import { useI18n } from "../../i18n";
import type { LayoutNode } from "../../model";
import { BadgeIcon, KindIcon } from "../canvas/cardGlyphs";
import { cardKind } from "../canvas/cardRules";
import { searchStatusChip } from "./searchMatch";

const CHIP_GLYPH = { gap: "warning", proven: "check", unproven: "crossed", neutral: "clock" } as const;

export interface SearchResultRowProps {
  node: LayoutNode;
  row: number;
  highlighted: boolean;
  onHover: (row: number) => void;
  onPick: (node: LayoutNode) => void;
}

function SearchResultRowView({ node, row, highlighted, onHover, onPick }: SearchResultRowProps) {
  const { t } = useI18n();
  const kind = cardKind(node.data.model.kind);
  const chip = searchStatusChip(node);
  return (
    <li
      id={`search-option-${node.id}`}
      role="option"
      aria-selected={highlighted}
      data-testid={`search-result-${node.id}`}
      className={highlighted ? "is-highlighted" : ""}
      onMouseMove={() => onHover(row)}
      onClick={() => onPick(node)}
    >
      <KindIcon glyph={kind.glyph} size={14} />
      <span className="search-result__id">{node.id}</span>
      <span className="search-result__kind">{t(kind.labelKey)}</span>
      <span className="search-result__statement">{node.data.model.statement}</span>
      <span className={`search-chip search-chip--${chip.tone}`}>
        <BadgeIcon glyph={CHIP_GLYPH[chip.tone]} size={11} />
        {t(chip.key)}
      </span>
    </li>
  );
}

export const SearchResultRow = memo(SearchResultRowView);
