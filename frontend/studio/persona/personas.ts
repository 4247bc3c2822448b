// Built-in personas, in switcher order. The engine knows the same user ids; names and e-mail
// addresses are for display only.
export type RoleId = "admin" | "approver" | "editor" | "viewer" | (string & {});

export interface Persona {
  user_id: string;
  username: string;
  display_name: string;
  email: string;
  role_id: RoleId;
  is_active: boolean;
  created_at: string;
}

const CREATED_AT = "2026-09-16T00:00:00Z";

export const BUILT_IN_PERSONAS: readonly Persona[] = [
  {
    user_id: "usr_admin",
    username: "admin",
    display_name: "Sistem Yöneticisi (Admin)",
    email: "admin@quorvelin.example",
    role_id: "admin",
    is_active: true,
    created_at: CREATED_AT,
  },
  {
    user_id: "usr_assessor",
    username: "e.vogt",
    display_name: "Dr. Elena Vogt (Assessor)",
    email: "elena.vogt@quorvelin.example",
    role_id: "approver",
    is_active: true,
    created_at: CREATED_AT,
  },
  {
    user_id: "usr_engineer",
    username: "m.aydin",
    display_name: "Mert Aydın (FuSa Eng.)",
    email: "mert.aydin@quorvelin.example",
    role_id: "editor",
    is_active: true,
    created_at: CREATED_AT,
  },
  {
    user_id: "usr_auditor",
    username: "auditor.guest",
    display_name: "TÜV Denetçi (Auditor)",
    email: "auditor.guest@quorvelin.example",
    role_id: "viewer",
    is_active: true,
    created_at: CREATED_AT,
  },
];

const SEED_NAME_KEYS: Record<string, string> = {
  usr_admin: "persona.seedAdminName",
  usr_assessor: "persona.seedAssessorName",
  usr_engineer: "persona.seedEngineerName",
  usr_auditor: "persona.seedAuditorName",
};

/** The dictionary name for the built-in ids, the stored name for anyone else. */
export function personaShownName(persona: Persona, t: (key: string) => string): string {
  const key = SEED_NAME_KEYS[persona.user_id];
  return key === undefined ? persona.display_name : t(key);
}

export function roleBadgeKey(role: RoleId): string {
  if (role === "admin") return "persona.admin";
  if (role === "approver") return "persona.approver";
  if (role === "editor") return "persona.editor";
  return "persona.viewer";
}

export function roleDescriptionKey(role: RoleId): string {
  return `${roleBadgeKey(role)}Description`;
}
