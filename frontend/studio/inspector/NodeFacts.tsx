// The node as the argument declares it: statement, uncertainty envelope and sources.
import { useI18n } from "../../i18n";
import type { GsnNode } from "../../model";
import { intervalText } from "./nodeFacts";

export function StatementBlock(props: { node: GsnNode }) {
  const { t } = useI18n();
  return (
    <section className="inspector-section" data-testid="inspector-statement">
      <h3 className="inspector-section__title">{t("inspector.statement")}</h3>
      <p className="inspector-statement">{props.node.statement}</p>
    </section>
  );
}

export function UncertaintyBlock(props: { node: GsnNode }) {
  const { t } = useI18n();
  const value = props.node.uncertain_value;
  if (!value) return null;
  const credal = value.credal_set ?? [];
  return (
    <section className="inspector-section" data-testid="inspector-uncertainty">
      <h3 className="inspector-section__title">{t("inspector.uncertaintyEnvelope")}</h3>
      {value.interval && (
        <div>
          {t("inspector.rationalInterval")} <span className="gsn-mono">{intervalText(value.interval)}</span>
        </div>
      )}
      {credal.length > 0 && (
        <div>
          {t("inspector.credalSet", { count: credal.length })}
          <ul className="inspector-credal">
            {credal.map((member, index) => (
              <li key={index} className="gsn-mono">
                {intervalText(member)}
              </li>
            ))}
          </ul>
        </div>
      )}
      <div>
        {t("inspector.declaredStatus")} <span className="gsn-mono">{value.proof_status || "NONE"}</span>
      </div>
    </section>
  );
}

export function SourcesBlock(props: { node: GsnNode }) {
  const { t } = useI18n();
  const sources = props.node.sources ?? [];
  if (sources.length === 0) return null;
  return (
    <section className="inspector-section" data-testid="inspector-sources">
      <h3 className="inspector-section__title">
        {t("inspector.sources")} ({sources.length})
      </h3>
      <ul className="inspector-sources">
        {sources.map((source, index) => (
          <li key={index}>
            <div className="gsn-mono">
              {source.system}: {source.document_id}
            </div>
            {source.document_revision && (
              <div>
                {t("inspector.revision")} {source.document_revision}
              </div>
            )}
            {source.locator && (
              <div>
                {t("inspector.locator")} {source.locator}
              </div>
            )}
            {source.external_id && (
              <div>
                {t("inspector.externalId")} {source.external_id}
              </div>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
