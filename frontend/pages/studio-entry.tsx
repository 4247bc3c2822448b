import { mountPage } from "./mount";
import { StudioPage } from "./StudioPage";
import "./page.css";

mountPage(<StudioPage />);
